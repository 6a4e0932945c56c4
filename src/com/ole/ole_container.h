// A small OLE container of our own, as a host application is one: a visible
// frame window holding one object in place, with our own client site,
// in-place site and in-place frame. The object's window fills the frame's
// client area. Windows only: natively there is no OLE, and creation answers
// E_NOTIMPL.
#pragma once

#include <memory>
#include <string_view>

#include "platform/automation/com.h"
#include "platform/windows/host_window.h"

namespace tessel {

class OleContainer {
public:
    // The object leaves in the order a container lets it go: in-place
    // deactivation, IOleObject::Close, SetClientSite(null), release; then
    // the frame.
    virtual ~OleContainer() = default;

    // The object of the class registered under progId, made by its
    // in-process server (CLSIDFromProgID, CoCreateInstance) and activated in
    // place in a frame whose client area is width by height pixels. The
    // failure otherwise: CO_E_CLASSSTRING for an unknown ProgID,
    // REGDB_E_CLASSNOTREG for a class without a server, the object's answer
    // when it cannot be activated, E_FAIL when it shows no window.
    static HRESULT Create(std::string_view progId, int width, int height, std::unique_ptr<OleContainer>& out);
    // The same for an object already made.
    static HRESULT Create(IUnknown& object, int width, int height, std::unique_ptr<OleContainer>& out);
    // Whether the platform has OLE to hold objects with: false natively.
    static bool Available();

    virtual IUnknown& Object() const = 0;
    // The object's in-place window (IOleWindow::GetWindow).
    virtual HWND ObjectWindow() const = 0;
    virtual HWND FrameWindow() const = 0;
    // Moves the object's window to bounds in the frame's client area
    // (IOleInPlaceObject::SetObjectRects, clipped to the same rectangle).
    virtual HRESULT Move(const WindowRect& bounds) = 0;

protected:
    OleContainer() = default;
};

}  // namespace tessel
