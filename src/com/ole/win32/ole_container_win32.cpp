#include "com/ole/ole_container.h"

#include <span>
#include <utility>

#include "com/com_object.h"
#include "platform/automation/boundary.h"
#include "platform/automation/com_ptr.h"
#include "platform/system/text.h"

#include <oleidl.h>

namespace tessel {
namespace {

// The container's side of the embedding, in one object: the client site,
// the in-place site and the in-place frame (which is also the document
// window: there is only the one). A ComObject like every other object of
// ours, it lives for as long as the container or the object holds it. As on
// the control's side, every method that does more than answer a constant
// runs inside GuardBoundary.
class Site : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    Site(HWND frame, const RECT& bounds) : frame_(frame), bounds_(bounds) {}

    static std::span<const ComInterfaceEntry<Site>> Interfaces() {
        static const ComInterfaceEntry<Site> entries[] = {
            InterfaceEntry<Site, IOleClientSite>(IID_IOleClientSite),
            InterfaceEntry<Site, IOleInPlaceSite>(IID_IOleWindow),
            InterfaceEntry<Site, IOleInPlaceSite>(IID_IOleInPlaceSite),
            InterfaceEntry<Site, IOleInPlaceFrame>(IID_IOleInPlaceUIWindow),
            InterfaceEntry<Site, IOleInPlaceFrame>(IID_IOleInPlaceFrame),
        };
        return entries;
    }
    // One IUnknown for every interface branch; ComObject implements it.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override = 0;
    STDMETHODIMP_(ULONG) AddRef() override = 0;
    STDMETHODIMP_(ULONG) Release() override = 0;

    // Where the object's window goes, and what moves it once it is active.
    RECT bounds() const { return bounds_; }
    void SetBounds(const RECT& bounds) { bounds_ = bounds; }
    void SetInPlaceObject(IOleInPlaceObject* object) { inPlace_ = object; }
    // The references the object handed us go before it does.
    void Forget() {
        active_.Reset();
        inPlace_ = nullptr;
    }

    // IOleClientSite: nothing is saved, named or contained.
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        return GuardBoundary([&]() -> HRESULT {
            if (moniker != nullptr) *moniker = nullptr;
            return E_NOTIMPL;
        });
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        return GuardBoundary([&]() -> HRESULT {
            if (container != nullptr) *container = nullptr;
            return E_NOINTERFACE;
        });
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, for the site and the frame alike.
    STDMETHODIMP GetWindow(HWND* window) override {
        return GuardBoundary([&]() -> HRESULT {
            if (window == nullptr) return E_POINTER;
            *window = frame_;
            return S_OK;
        });
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        return GuardBoundary([&]() -> HRESULT {
            if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr ||
                info == nullptr) {
                return E_POINTER;
            }
            *frame = ComPtr<IOleInPlaceFrame>(this).Detach();
            // The frame is the document window too.
            *document = nullptr;
            *position = bounds_;
            *clip = bounds_;
            info->fMDIApp = FALSE;
            info->hwndFrame = frame_;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
            return S_OK;
        });
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override {
        return GuardBoundary([&]() -> HRESULT {
            inPlace_ = nullptr;
            return S_OK;
        });
    }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    // The object may have any place it asks for.
    STDMETHODIMP OnPosRectChange(LPCRECT position) override {
        return GuardBoundary([&]() -> HRESULT {
            if (position == nullptr) return E_POINTER;
            bounds_ = *position;
            return inPlace_ != nullptr ? inPlace_->SetObjectRects(&bounds_, &bounds_) : S_OK;
        });
    }

    // IOleInPlaceUIWindow: no room for tools.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override {
        return widths == nullptr ? S_OK : INPLACE_E_NOTOOLSPACE;
    }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        return GuardBoundary([&]() -> HRESULT {
            active_ = ComPtr<IOleInPlaceActiveObject>(object);
            return S_OK;
        });
    }

    // IOleInPlaceFrame: no menus, no status bar, no accelerators.
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    HWND frame_;
    RECT bounds_;
    ComPtr<IOleInPlaceActiveObject> active_;
    // Not counted: the object's own, valid while it is active in place.
    IOleInPlaceObject* inPlace_ = nullptr;
};

// OLE on this thread for as long as a container lives.
class OleScope {
public:
    OleScope() : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleScope() {
        if (initialised_) OleUninitialize();
    }
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;

private:
    bool initialised_;
};

class Win32OleContainer final : public OleContainer {
public:
    Win32OleContainer(std::unique_ptr<HostWindow> frame, ComPtr<Site> site)
        : frame_(std::move(frame)), site_(std::move(site)) {}

    ~Win32OleContainer() override {
        if (inPlace_) inPlace_->InPlaceDeactivate();
        if (oleObject_) {
            oleObject_->Close(OLECLOSE_NOSAVE);
            oleObject_->SetClientSite(nullptr);
        }
        site_->Forget();
        inPlace_.Reset();
        oleObject_.Reset();
        object_.Reset();
    }

    HRESULT Activate(IUnknown& object) {
        object_ = ComPtr<IUnknown>(&object);
        HRESULT hr = object.QueryInterface(IID_IOleObject, oleObject_.PutVoid());
        if (FAILED(hr)) return hr;
        // A new control starts from its defaults, as in any container.
        ComPtr<IPersistStreamInit> persist;
        if (SUCCEEDED(object.QueryInterface(IID_IPersistStreamInit, persist.PutVoid()))) persist->InitNew();
        IOleClientSite* site = site_.Get();
        hr = oleObject_->SetClientSite(site);
        if (FAILED(hr)) return hr;
        RECT bounds = site_->bounds();
        hr = oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, frame_->Handle(), &bounds);
        if (FAILED(hr)) return hr;
        hr = object.QueryInterface(IID_IOleInPlaceObject, inPlace_.PutVoid());
        if (FAILED(hr)) return hr;
        site_->SetInPlaceObject(inPlace_.Get());
        if (FAILED(inPlace_->GetWindow(&window_)) || window_ == nullptr) return E_FAIL;
        return S_OK;
    }

    IUnknown& Object() const override { return *object_.Get(); }
    HWND ObjectWindow() const override { return window_; }
    HWND FrameWindow() const override { return frame_->Handle(); }

    HRESULT Move(const WindowRect& bounds) override {
        if (!inPlace_) return E_UNEXPECTED;
        const RECT rect{bounds.x, bounds.y, bounds.x + bounds.width, bounds.y + bounds.height};
        site_->SetBounds(rect);
        return inPlace_->SetObjectRects(&rect, &rect);
    }

private:
    // Declared first, gone last.
    OleScope ole_;
    std::unique_ptr<HostWindow> frame_;
    ComPtr<Site> site_;
    ComPtr<IUnknown> object_;
    ComPtr<IOleObject> oleObject_;
    ComPtr<IOleInPlaceObject> inPlace_;
    HWND window_ = nullptr;
};

}  // namespace

bool OleContainer::Available() { return true; }

HRESULT OleContainer::Create(std::string_view progId, int width, int height, std::unique_ptr<OleContainer>& out) {
    out.reset();
    const std::u16string wide = Utf16FromUtf8(progId);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid());
    if (FAILED(hr)) return hr;
    return Create(*object.Get(), width, height, out);
}

HRESULT OleContainer::Create(IUnknown& object, int width, int height, std::unique_ptr<OleContainer>& out) {
    out.reset();
    std::unique_ptr<HostWindow> frame = HostWindow::CreateFrame("tessel run", width, height);
    if (!frame) return E_FAIL;
    ComPtr<Site> site = ComObject<Site>::Create(frame->Handle(), RECT{0, 0, width, height});
    if (!site) return E_OUTOFMEMORY;
    auto container = std::make_unique<Win32OleContainer>(std::move(frame), std::move(site));
    const HRESULT hr = container->Activate(object);
    if (FAILED(hr)) return hr;
    out = std::move(container);
    return S_OK;
}

}  // namespace tessel
