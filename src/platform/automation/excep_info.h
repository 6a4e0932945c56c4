// An EXCEPINFO a caller of IDispatch::Invoke hands out, which frees the
// texts the object wrote into it when it goes.
#pragma once

#include <utility>

#include "platform/automation/com.h"

namespace tessel {

class ExcepInfo {
public:
    ExcepInfo() noexcept = default;
    ExcepInfo(const ExcepInfo&) = delete;
    ExcepInfo& operator=(const ExcepInfo&) = delete;
    ~ExcepInfo() { Reset(); }

    void Reset() noexcept {
        EXCEPINFO old = std::exchange(info_, EXCEPINFO{});
        SysFreeString(old.bstrSource);
        SysFreeString(old.bstrDescription);
        SysFreeString(old.bstrHelpFile);
    }
    // Frees what is held and hands out the place for Invoke.
    EXCEPINFO* Put() noexcept {
        Reset();
        return &info_;
    }

    const EXCEPINFO& Get() const noexcept { return info_; }

private:
    EXCEPINFO info_{};
};

}  // namespace tessel
