// The host's sink for the control's events (_ITesselWndEvents2) and the
// connection that holds it: Advise when made, Unadvise when it ends.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <functional>

#include <wrl/client.h>

#include "CATessel_h.h"

namespace host {

// What a sink hears; the DISPIDs are those of _ITesselWndEvents2.
enum class ControlEvent : DISPID {
    LButtonDown = 2,
    LButtonDblClick = 3,
    ContextMenu2 = 4,
};

// Called for each event; tree is the TreeIdentifier of OnContextMenu2 and
// tid_Unset for the others.
using EventHandler = std::function<void(ControlEvent event, TreeIdentifier tree)>;

// A minimal IDispatch: the control calls Invoke by DISPID only, so the sink
// needs no type information.
class EventSink final : public IDispatch {
public:
    static Microsoft::WRL::ComPtr<EventSink> Create(EventHandler handler);

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

private:
    explicit EventSink(EventHandler handler) : handler_(std::move(handler)) {}
    ~EventSink() = default;

    ULONG references_ = 1;
    EventHandler handler_;
};

// One advised sink; Unadvise on destruction. Destroy it before the
// control goes, as the main window does when it closes.
class EventConnection {
public:
    EventConnection() = default;
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    ~EventConnection() { Disconnect(); }

    // Finds the control's connection point for _ITesselWndEvents2 and
    // advises the sink.
    HRESULT Connect(IUnknown* control, IDispatch* sink);
    void Disconnect();

private:
    Microsoft::WRL::ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

}  // namespace host
