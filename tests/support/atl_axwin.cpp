#include "support/atl_axwin.h"

namespace tessel::test {

AtlAxGetControlFunction AtlAxGetControl() {
    using AtlAxWinInitFunction = BOOL(WINAPI*)();
    // The window class it registers stays as long as the process, so the
    // library stays too.
    static const AtlAxGetControlFunction getControl = []() -> AtlAxGetControlFunction {
        HMODULE atl = LoadLibraryW(L"atl.dll");
        if (atl == nullptr) return nullptr;
        const auto init = reinterpret_cast<AtlAxWinInitFunction>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit")));
        if (init == nullptr || !init()) return nullptr;
        return reinterpret_cast<AtlAxGetControlFunction>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
    }();
    return getControl;
}

}  // namespace tessel::test
