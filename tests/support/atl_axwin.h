// Wine's own ActiveX container, atl.dll's window class "AtlAxWin": a window
// of that class named by a ProgID creates, sites and activates the control.
#pragma once

#include "platform/automation/com.h"

namespace tessel::test {

using AtlAxGetControlFunction = HRESULT(WINAPI*)(HWND, IUnknown**);

// atl.dll loaded and initialised once for the process (its initialisation
// fails a second time), with AtlAxGetControl; null when it cannot be.
AtlAxGetControlFunction AtlAxGetControl();

}  // namespace tessel::test
