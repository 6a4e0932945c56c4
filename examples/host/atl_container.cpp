/*
 * Creates a child window of ATL's container class with the ProgID as its text; its zero size
 * leaves placement to the caller.
 */
#include "atl_container.h"

namespace host {

HWND CreateControlWindow(HWND parent, const wchar_t* progId, int id) {
    return CreateWindowExW(0, L"AtlAxWin", progId, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace host
