/*
 * Receives the control's events through a small IDispatch and passes them to the host's handler.
 * Invoke maps the DISPID to an event and reads an argument only for the context menu, whose tree
 * it hands on. EventConnection registers the sink at the control's connection point and keeps the
 * point and the cookie, which are both needed to end the connection.
 */
#include "event_sink.h"

#include <new>

namespace host {

using Microsoft::WRL::ComPtr;

// The object starts with a count of 1, so Attach takes that reference over without adding another.
// A failed allocation leaves the pointer null, which the caller has to test.
ComPtr<EventSink> EventSink::Create(EventHandler handler) {
    ComPtr<EventSink> sink;
    sink.Attach(new (std::nothrow) EventSink(std::move(handler)));
    return sink;
}

STDMETHODIMP EventSink::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // The connection point asks for the event dispinterface itself.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(_ITesselWndEvents2)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) EventSink::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) EventSink::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    // A count of 0 tells callers that there is no type information to ask for.
    return S_OK;
}

STDMETHODIMP EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

STDMETHODIMP EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    switch (static_cast<ControlEvent>(id)) {
        case ControlEvent::LButtonDown:
        case ControlEvent::LButtonDblClick:
            // Their one argument is a null VT_DISPATCH.
            handler_(static_cast<ControlEvent>(id), tid_Unset);
            return S_OK;
        case ControlEvent::ContextMenu2: {
            // The tree comes by value as VT_I4, although the type library
            // declares a pointer; the conversion reads a reference as well.
            if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
            VARIANT tree;
            VariantInit(&tree);
            const HRESULT converted = VariantChangeType(&tree, &params->rgvarg[0], 0, VT_I4);
            if (FAILED(converted)) return converted;
            // The converted value is a plain integer that owns nothing, so it needs no
            // VariantClear.
            handler_(ControlEvent::ContextMenu2, static_cast<TreeIdentifier>(V_I4(&tree)));
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT EventConnection::Connect(IUnknown* control, IDispatch* sink) {
    // An earlier connection ends first; otherwise its cookie would be overwritten and it could no
    // longer be unadvised.
    Disconnect();
    ComPtr<IConnectionPointContainer> container;
    HRESULT result = control->QueryInterface(IID_PPV_ARGS(&container));
    if (FAILED(result)) return result;
    ComPtr<IConnectionPoint> point;
    result = container->FindConnectionPoint(__uuidof(_ITesselWndEvents2), &point);
    if (FAILED(result)) return result;
    result = point->Advise(sink, &cookie_);
    if (FAILED(result)) return result;
    // Stored only after Advise has succeeded, so a non-null point_ means that there is a cookie to
    // give back.
    point_ = std::move(point);
    return S_OK;
}

void EventConnection::Disconnect() {
    // Makes a repeated call do nothing, as when the window disconnects on WM_DESTROY and the
    // destructor calls again.
    if (!point_) return;
    point_->Unadvise(cookie_);
    point_.Reset();
    cookie_ = 0;
}

}  // namespace host
