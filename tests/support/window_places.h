// Where a real window stands, for tests under Windows or Wine.
#pragma once

#include <string>

#include "platform/automation/com.h"

namespace tessel::test {

// The window's place in its parent's client area.
inline RECT PlaceInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// "left,top widthxheight", as a failed comparison shows it.
inline std::string Text(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
           "x" + std::to_string(rect.bottom - rect.top);
}

}  // namespace tessel::test
