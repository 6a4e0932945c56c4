// The control's events. Each comes as a dual interface and as the
// dispinterface of the same members, which is what a host's sink answers;
// the control's one connection point is for _ITesselWndEvents2, and fires
// through IDispatch::Invoke with the DISPIDs below.
#pragma once

#include "com/tessel_wnd_interface.h"
#include "platform/automation/com.h"

namespace tessel {

constexpr DISPID kDispidOnContextMenu = 1;
constexpr DISPID kDispidOnLButtonDown = 2;
constexpr DISPID kDispidOnLButtonDblClick = 3;
constexpr DISPID kDispidOnContextMenu2 = 4;

}  // namespace tessel

// A sink may ignore pParams: the control passes a null object.
struct ITesselWndEvents : IDispatch {
    STDMETHOD(OnContextMenu)(IDispatch* pParams) = 0;      // DISPID 1
    STDMETHOD(OnLButtonDown)(IDispatch* pParams) = 0;      // DISPID 2
    STDMETHOD(OnLButtonDblClick)(IDispatch* pParams) = 0;  // DISPID 3

protected:
    ~ITesselWndEvents() = default;
};

// The context menu with the tree it was asked for in; through Invoke the
// tree comes as a VT_I4 by value.
struct ITesselWndEvents2 : ITesselWndEvents {
    STDMETHOD(OnContextMenu2)(TreeIdentifier* pParams) = 0;  // DISPID 4, [in]

protected:
    ~ITesselWndEvents2() = default;
};
