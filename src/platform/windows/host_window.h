// A window that parents tree views and routes their notifications: the
// control's child window, a visible frame for a script host and for tests,
// and a hidden top-level window for tools.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/com.h"

#ifndef _WIN32
// Natively a window is known by an opaque handle too, so that the control
// passes its parent the same way on both platforms.
struct HWND__;
using HWND = HWND__*;
#endif

namespace tessel {

// A rectangle as Win32 moves windows: the top left corner and the size.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// What the host window hears about itself. Called on the window's thread,
// from inside the window procedure on Windows.
class HostWindowObserver {
public:
    // The client area changed size (WM_SIZE); not called for a move alone.
    virtual void OnSize() = 0;
    // The window's own WM_CONTEXTMENU (wParam the window it came from: a
    // child tree view passes its own on; lParam the screen point, -1 from
    // the keyboard), WM_LBUTTONDOWN and WM_LBUTTONDBLCLK.
    virtual void OnInput(UINT message, WPARAM wParam, LPARAM lParam) {}

protected:
    ~HostWindowObserver() = default;
};

class HostWindow {
public:
    virtual ~HostWindow() = default;

    // A hidden top-level window of kHiddenWidth by kHiddenHeight pixels that
    // only parents the views of tools and tests; null when none can be
    // created (on Windows without a display, for example).
    static std::unique_ptr<HostWindow> Create();
    static constexpr int kHiddenWidth = 400;
    static constexpr int kHiddenHeight = 300;
    // A visible top-level window with a caption whose client area has the
    // given size, at the top left of the screen; null when none can be made.
    static std::unique_ptr<HostWindow> CreateFrame(std::string_view title, int clientWidth, int clientHeight);
    // The control's window: a visible child of parent at bounds (in the
    // parent's client coordinates), without frame, so its client area is
    // the whole window. Null when parent is null or the window cannot be
    // made. Natively any other handle is taken as the parent.
    static std::unique_ptr<HostWindow> CreateChild(HWND parent, const WindowRect& bounds);
    // A window someone else made (the control's own, in a DLL say), wrapped
    // without owning it: it is never destroyed, and its maker keeps hearing
    // of it, so SetObserver does nothing. Null when the handle names no
    // window of the kind. Natively the window must outlive the wrapper.
    static std::unique_ptr<HostWindow> Attach(HWND window);

    // On Windows the real window; natively a handle unique to this object.
    virtual HWND Handle() const = 0;
    // The parent window, or null for a top-level window.
    virtual HWND Parent() const = 0;

    // The client area, always at (0, 0); nothing when the window is gone.
    virtual std::optional<WindowRect> ClientRect() const = 0;
    // Moves and sizes the window (MoveWindow): bounds are in the parent's
    // client coordinates, or the screen's for a top-level window, and
    // include a frame's caption and borders. A negative size counts as 0.
    // When the client area changes size, the observer hears of it before
    // this returns. False when the window is gone.
    virtual bool SetBounds(const WindowRect& bounds) = 0;

    // Invalidates the whole client area with erasing and paints it at once;
    // child windows are left to paint themselves.
    virtual void Repaint() = 0;

    // Delivers a message as the system would (SendMessageW on Windows).
    virtual LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Null to stop listening. The observer must outlive the window or be
    // taken off before it goes.
    virtual void SetObserver(HostWindowObserver* observer) = 0;
};

// Repaints the window with its children and writes the client area's
// pixels as they were painted, child windows included, as a 24-bit BMP file
// (path in UTF-8). False when the window is not shown or nothing can be read or
// written; always false natively, where nothing is painted.
bool SaveWindowBitmap(const HostWindow& window, const std::string& path);

}  // namespace tessel
