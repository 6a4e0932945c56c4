// The system's own ActiveX container (atl.dll): a child window of class
// "AtlAxWin" whose text is a ProgID creates that control, activates it in
// place and keeps it sized to the window. atl.dll ships with Windows and
// with Wine; MinGW has no ATL headers (and no import library for x86), so the two
// entry points are declared here as atl.dll exports them.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <wrl/client.h>

extern "C" {
BOOL WINAPI AtlAxWinInit();
HRESULT WINAPI AtlAxGetControl(HWND container, IUnknown** control);
}

namespace host {

// Creates the container window with the control of the ProgID in it;
// null when the control cannot be created (not registered, or its in-place
// activation failed). Call AtlAxWinInit once before.
HWND CreateControlWindow(HWND parent, const wchar_t* progId, int id);

// The control of a container window, asked for the interface T.
template <typename T>
HRESULT GetControl(HWND container, Microsoft::WRL::ComPtr<T>& control) {
    Microsoft::WRL::ComPtr<IUnknown> unknown;
    const HRESULT result = AtlAxGetControl(container, &unknown);
    if (FAILED(result)) return result;
    return unknown.As(&control);
}

}  // namespace host
