// A window that parents tree views and routes their notifications: the
// control's window later, a hidden top-level window for tools and tests.
#pragma once

#include <memory>

#include "platform/com.h"

namespace tessel {

class HostWindow {
public:
    virtual ~HostWindow() = default;
    // A hidden top-level window; null when none can be created (on Windows
    // without a display, for example).
    static std::unique_ptr<HostWindow> Create();
#ifdef _WIN32
    virtual HWND Handle() const = 0;
#endif
};

}  // namespace tessel
