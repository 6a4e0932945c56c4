/*
 * Answers the calls by which an OLE container sites the control, activates it through verbs, sizes
 * it, subscribes to it and closes it. Find looks a requested interface up in the table of
 * Interfaces, and the methods then work on shared state: the site pointers, the sink and advise
 * holders, and the in-place and UI-active flags. The window itself is closed through
 * EmbeddedControl. Close ends an activation but keeps the client site and the advise holders,
 * while Detach drops all of them when the control goes.
 */
#include "com/ole/win32/ole_embedding_win32.h"

#include <cstring>
#include <utility>

namespace tessel {

std::unique_ptr<OleEmbedding> OleEmbedding::Create(IUnknown& controllingUnknown, EmbeddedControl& control,
                                                   const CLSID& clsid, DWORD miscStatus) {
    return std::make_unique<ComPart<Win32OleEmbedding>>(controllingUnknown, control, clsid, miscStatus);
}

std::span<const ComInterfaceEntry<Win32OleEmbedding>> Win32OleEmbedding::Interfaces() {
    using Self = Win32OleEmbedding;
    // A derived interface's vtable begins with its base's, so one branch can serve several
    // identifiers. IOleWindow and IPersist are each a base of two branches here, and the entry
    // settles which one answers: the in-place object for IOleWindow, the stream persistence for
    // IPersist.
    static const ComInterfaceEntry<Self> entries[] = {
        InterfaceEntry<Self, IOleObject>(IID_IOleObject),
        InterfaceEntry<Self, IOleInPlaceObjectWindowless>(IID_IOleInPlaceObjectWindowless),
        InterfaceEntry<Self, IOleInPlaceObjectWindowless>(IID_IOleInPlaceObject),
        InterfaceEntry<Self, IOleInPlaceObjectWindowless>(IID_IOleWindow),
        InterfaceEntry<Self, IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject),
        InterfaceEntry<Self, IViewObjectEx>(IID_IViewObjectEx),
        InterfaceEntry<Self, IViewObjectEx>(IID_IViewObject2),
        InterfaceEntry<Self, IViewObjectEx>(IID_IViewObject),
        InterfaceEntry<Self, IPersistStreamInit>(IID_IPersistStreamInit),
        InterfaceEntry<Self, IPersistStreamInit>(IID_IPersist),
        InterfaceEntry<Self, IPersistStorage>(IID_IPersistStorage),
        InterfaceEntry<Self, IQuickActivate>(IID_IQuickActivate),
        InterfaceEntry<Self, IDataObject>(IID_IDataObject),
        InterfaceEntry<Self, ISpecifyPropertyPages>(IID_ISpecifyPropertyPages),
        InterfaceEntry<Self, IOleControl>(IID_IOleControl),
    };
    return entries;
}

void* Win32OleEmbedding::Find(REFIID iid) { return FindPartInterface(*this, iid); }

// The site is not told: a control released without being closed takes its
// window with it when it is destroyed.
void Win32OleEmbedding::Detach() {
    // Cleared before anything is released, so that a call back from a site finds the control
    // neither active in place nor UI active.
    inPlaceActive_ = false;
    uiActive_ = false;
    // Released from locals: a site that hears of its last reference may
    // call the control back.
    ComPtr<IOleClientSite> site = std::exchange(clientSite_, nullptr);
    ComPtr<IOleInPlaceSite> inPlaceSite = std::exchange(inPlaceSite_, nullptr);
    ComPtr<IOleInPlaceSiteEx> inPlaceSiteEx = std::exchange(inPlaceSiteEx_, nullptr);
    ComPtr<IAdviseSink> viewSink = std::exchange(viewSink_, nullptr);
    ComPtr<IOleAdviseHolder> oleAdvise = std::exchange(oleAdvise_, nullptr);
    // Locals are destroyed in reverse order of declaration: the advise holders go first and the
    // client site last, when all these members are already null.
    ComPtr<IDataAdviseHolder> dataAdvise = std::exchange(dataAdvise_, nullptr);
}

STDMETHODIMP Win32OleEmbedding::SetClientSite(IOleClientSite* site) {
    return GuardBoundary([&]() -> HRESULT {
        // A null site is accepted and takes the old one away. The in-place site pointers are not
        // touched here.
        clientSite_ = ComPtr<IOleClientSite>(site);
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetClientSite(IOleClientSite** site) {
    return GuardBoundary([&]() -> HRESULT {
        if (site == nullptr) return E_POINTER;
        *site = ComPtr<IOleClientSite>(clientSite_).Detach();
        // The copy's reference passes to the caller, who must release it. Without a client site
        // the caller gets null and still S_OK.
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP Win32OleEmbedding::Close(DWORD saveOption) {
    return GuardBoundary([&]() -> HRESULT {
        // The container hears that the window is going while the window still exists.
        if (control_.ControlWindow() != nullptr && clientSite_) clientSite_->OnShowWindow(FALSE);
        if (inPlaceActive_) {
            const HRESULT hr = InPlaceDeactivate();
            // A failed deactivation ends the call here, with the window and the sites still held.
            if (FAILED(hr)) return hr;
        }
        // Outside the condition above, because a window can also be there while the control is not
        // active in place.
        control_.CloseControlWindow();
        // OLECLOSE_PROMPTSAVE is handled like OLECLOSE_SAVEIFDIRTY, without asking the user;
        // OLECLOSE_NOSAVE skips the block even when requiresSave_ is set.
        if ((saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE) && requiresSave_) {
            if (clientSite_) clientSite_->SaveObject();
            if (oleAdvise_) oleAdvise_->SendOnSave();
        }
        // Only what belongs to the activation and the view goes. clientSite_, oleAdvise_ and
        // dataAdvise_ stay until they are replaced or Detach runs.
        inPlaceSite_.Reset();
        inPlaceSiteEx_.Reset();
        viewSink_.Reset();
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::GetClipboardData(DWORD, IDataObject**) { return E_NOTIMPL; }

// The rectangle of the call is not read: the site's in-place context gives
// the window its place.
STDMETHODIMP Win32OleEmbedding::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) {
    return GuardBoundary([&]() -> HRESULT {
        switch (verb) {
            case OLEIVERB_PRIMARY:
            case OLEIVERB_INPLACEACTIVATE: return InPlaceActivate(OLEIVERB_INPLACEACTIVATE);
            case OLEIVERB_SHOW: return InPlaceActivate(OLEIVERB_SHOW);
            // Asking again while UI active succeeds without a second activation.
            case OLEIVERB_UIACTIVATE: return uiActive_ ? S_OK : InPlaceActivate(OLEIVERB_UIACTIVATE);
            case OLEIVERB_HIDE:
                // UI activation is given up before the window is hidden. Unlike Close, this
                // neither calls InPlaceDeactivate nor closes the window.
                UIDeactivate();
                ShowControlWindow(false);
                return S_OK;
            // Both succeed with nothing done: no separate window is opened.
            case OLEIVERB_OPEN:
            case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
            default: return E_NOTIMPL;
        }
    });
}

STDMETHODIMP Win32OleEmbedding::EnumVerbs(IEnumOLEVERB** verbs) {
    return GuardBoundary([&]() -> HRESULT {
        if (verbs == nullptr) return E_POINTER;
        // The verbs are those registered for the class, so what is listed depends on the registry
        // and not on the cases of DoVerb.
        return OleRegEnumVerbs(clsid_, verbs);
    });
}

STDMETHODIMP Win32OleEmbedding::Update() { return S_OK; }
STDMETHODIMP Win32OleEmbedding::IsUpToDate() { return S_OK; }

STDMETHODIMP Win32OleEmbedding::GetUserClassID(CLSID* clsid) {
    return GuardBoundary([&]() -> HRESULT {
        if (clsid == nullptr) return E_POINTER;
        *clsid = clsid_;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetUserType(DWORD form, LPOLESTR* userType) {
    return GuardBoundary([&]() -> HRESULT {
        if (userType == nullptr) return E_POINTER;
        // The name comes from the class's registration; the caller frees the string with
        // CoTaskMemFree.
        return OleRegGetUserType(clsid_, form, userType);
    });
}

STDMETHODIMP Win32OleEmbedding::SetExtent(DWORD aspect, SIZEL* size) {
    return GuardBoundary([&]() -> HRESULT {
        // The aspect is checked before the pointer: a null size with another aspect answers
        // E_FAIL, not E_POINTER.
        if (aspect != DVASPECT_CONTENT) return E_FAIL;
        if (size == nullptr) return E_POINTER;
        // Only stored, in HIMETRIC units of 2540 to the inch: {2540, 5080} is one inch by two, and
        // GetExtent gives it back unchanged. The window is not resized here.
        extent_ = *size;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::GetExtent(DWORD aspect, SIZEL* size) {
    return GuardBoundary([&]() -> HRESULT {
        if (aspect != DVASPECT_CONTENT) return E_FAIL;
        if (size == nullptr) return E_POINTER;
        *size = extent_;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::Advise(IAdviseSink* sink, DWORD* connection) {
    return GuardBoundary([&]() -> HRESULT {
        // The holder is made on the first subscription, so the other methods must expect it to be
        // null.
        if (!oleAdvise_) {
            const HRESULT hr = CreateOleAdviseHolder(oleAdvise_.Put());
            if (FAILED(hr)) return hr;
        }
        return oleAdvise_->Advise(sink, connection);
    });
}

STDMETHODIMP Win32OleEmbedding::Unadvise(DWORD connection) {
    return GuardBoundary([&]() -> HRESULT {
        // Without a holder no connection was ever handed out, so no number can be valid.
        return oleAdvise_ ? oleAdvise_->Unadvise(connection) : E_FAIL;
    });
}

STDMETHODIMP Win32OleEmbedding::EnumAdvise(IEnumSTATDATA** advises) {
    return GuardBoundary([&]() -> HRESULT {
        if (advises == nullptr) return E_POINTER;
        *advises = nullptr;
        return oleAdvise_ ? oleAdvise_->EnumAdvise(advises) : E_FAIL;
    });
}

// As registered: the bits for the content, none for any other aspect.
STDMETHODIMP Win32OleEmbedding::GetMiscStatus(DWORD aspect, DWORD* status) {
    return GuardBoundary([&]() -> HRESULT {
        if (status == nullptr) return E_POINTER;
        *status = aspect == DVASPECT_CONTENT ? miscStatus_ : 0;
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

STDMETHODIMP Win32OleEmbedding::GetControlInfo(CONTROLINFO*) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::OnMnemonic(MSG*) { return E_NOTIMPL; }
STDMETHODIMP Win32OleEmbedding::OnAmbientPropertyChange(DISPID) { return S_OK; }

// Events are fired whatever the container says, as ATL's connection points
// fire them.
STDMETHODIMP Win32OleEmbedding::FreezeEvents(BOOL) { return S_OK; }

// The container's sinks join the control's own connection points, found
// through its identity: the events' interface is its default source.
STDMETHODIMP Win32OleEmbedding::QuickActivate(QACONTAINER* container, QACONTROL* control) {
    return GuardBoundary([&]() -> HRESULT {
        if (container == nullptr || control == nullptr) return E_POINTER;
        // cbSize is the caller's statement of how much room it has. A smaller structure would be
        // written past its end below; a larger one is accepted, and only the part known here is
        // filled.
        if (control->cbSize < sizeof(QACONTROL)) return E_INVALIDARG;
        // Everything after cbSize is zeroed and cbSize itself kept, so each cookie reads 0 unless
        // a connection fills it in.
        std::memset(reinterpret_cast<char*>(control) + sizeof control->cbSize, 0,
                    sizeof(QACONTROL) - sizeof control->cbSize);
        SetClientSite(container->pClientSite);
        if (container->pAdviseSink != nullptr) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);

        // Through the control, whose interfaces these are.
        IOleObject& self = *this;
        ComPtr<IConnectionPointContainer> points;
        // If the control offers no connection points, points stays null and connect does nothing.
        self.QueryInterface(IID_IConnectionPointContainer, points.PutVoid());
        // A missing sink or an unknown connection point is passed over without failing the
        // activation; its cookie keeps the 0 set above.
        const auto connect = [&](REFIID iid, IUnknown* sink, DWORD* cookie) {
            ComPtr<IConnectionPoint> point;
            if (points && sink != nullptr && SUCCEEDED(points->FindConnectionPoint(iid, point.Put()))) {
                point->Advise(sink, cookie);
            }
        };
        connect(IID_IPropertyNotifySink, container->pPropertyNotifySink, &control->dwPropNotifyCookie);
        ComPtr<IProvideClassInfo2> classInfo;
        GUID events{};
        // The events' identifier is asked of the control at run time. The second call runs only if
        // the first gave an interface, and if either fails the event sink stays unconnected.
        if (SUCCEEDED(self.QueryInterface(IID_IProvideClassInfo2, classInfo.PutVoid())) &&
            SUCCEEDED(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events))) {
            connect(events, container->pUnkEventSink, &control->dwEventCookie);
        }

        GetMiscStatus(DVASPECT_CONTENT, &control->dwMiscStatus);
        GetViewStatus(&control->dwViewStatus);
        // Success does not mean that every sink was joined; the container tells that from the
        // cookies.
        return S_OK;
    });
}

// The aspect is fixed to the content, so of SetExtent's failures only E_POINTER for a null size
// remains.
STDMETHODIMP Win32OleEmbedding::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }
STDMETHODIMP Win32OleEmbedding::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

STDMETHODIMP Win32OleEmbedding::GetPages(CAUUID* pages) {
    return GuardBoundary([&]() -> HRESULT {
        if (pages == nullptr) return E_POINTER;
        // Zero pages with a null array is a complete answer: nothing is allocated, so the caller
        // has nothing to free.
        pages->cElems = 0;
        pages->pElems = nullptr;
        return S_OK;
    });
}

}  // namespace tessel
