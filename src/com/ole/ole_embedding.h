// The standard interfaces through which an OLE container sites, activates,
// sizes, draws and persists an ActiveX control, for a control that always
// runs in a window of its own. On Windows they are real: IOleObject,
// IOleInPlaceObjectWindowless (with IOleInPlaceObject and IOleWindow),
// IOleInPlaceActiveObject, IViewObjectEx (with IViewObject2 and IViewObject),
// IPersistStreamInit (with IPersist), IPersistStorage, IQuickActivate,
// IDataObject, ISpecifyPropertyPages and IOleControl. Natively there is no
// OLE, and the embedding answers none of them.
#pragma once

#include <memory>

#include "platform/automation/com.h"
#include "platform/windows/host_window.h"

namespace tessel {

// What the embedding asks of the control.
class EmbeddedControl {
public:
    // In-place activation: the control's window as a child of parent at
    // bounds (in the parent's client coordinates). False when it cannot be
    // made, which fails the activation.
    virtual bool OpenControlWindow(HWND parent, const WindowRect& bounds) = 0;
    // Deactivation: the window goes with everything made in it; what the
    // control holds otherwise stays for its next window.
    virtual void CloseControlWindow() = 0;
    // Null while there is none.
    virtual HWND ControlWindow() const = 0;

protected:
    ~EmbeddedControl() = default;
};

class OleEmbedding {
public:
    // The extent of a new control in HIMETRIC units: two inches square.
    static constexpr LONG kInitialExtent = 5080;

    virtual ~OleEmbedding() = default;

    // The embedding of control, whose COM identity is controllingUnknown
    // (the outer unknown when the control is a part of an aggregate): every
    // interface of the embedding answers QueryInterface, AddRef and Release
    // through it, and both must outlive the embedding. clsid is the control's
    // class, miscStatus its OLEMISC bits.
    static std::unique_ptr<OleEmbedding> Create(IUnknown& controllingUnknown, EmbeddedControl& control,
                                                const CLSID& clsid, DWORD miscStatus);

    // The embedding's interface for iid, without a reference added; null
    // when it is not one of them.
    virtual void* Find(REFIID iid) = 0;

    // The control goes: lets go of the site, the sinks and everything else
    // the container gave it. Called once, while the control is still whole;
    // its window goes with it afterwards.
    virtual void Detach() = 0;
};

}  // namespace tessel
