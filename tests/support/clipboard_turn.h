// The system clipboard is shared by every test program running at once:
// a test that uses it holds this for its whole run. Natively the clipboard
// belongs to the process, so there is nothing to wait for.
#pragma once

#include "platform/automation/com.h"

namespace tessel::test {

class ClipboardTurn {
public:
#ifdef _WIN32
    ClipboardTurn() : mutex_(CreateMutexW(nullptr, FALSE, L"TesselClipboardTests")) {
        if (mutex_ != nullptr) WaitForSingleObject(mutex_, INFINITE);
    }
    ~ClipboardTurn() {
        if (mutex_ == nullptr) return;
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
#else
    ClipboardTurn() = default;
    ~ClipboardTurn() = default;
#endif
    ClipboardTurn(const ClipboardTurn&) = delete;
    ClipboardTurn& operator=(const ClipboardTurn&) = delete;

private:
#ifdef _WIN32
    HANDLE mutex_;
#endif
};

}  // namespace tessel::test
