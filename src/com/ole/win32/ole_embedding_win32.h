// The OLE embedding on Windows: one object answering every standard control
// interface as ATL's windowed controls do, a part of the control it embeds
// (ComPart), counted on it.
// Its methods are spread over files by job: siting and verbs
// (ole_embedding_win32.cpp), in-place activation (ole_in_place_win32.cpp),
// drawing and data (ole_view_win32.cpp), persistence of the extent
// (ole_persist_win32.cpp). Every method runs inside GuardBoundary, unless
// it only answers a constant, a field or another method: nothing the
// control does while it opens or closes its window reaches the container as
// an exception.
#pragma once

#include <optional>
#include <span>

#include "com/com_object.h"
#include "platform/automation/boundary.h"
#include "platform/automation/com_ptr.h"
#include "com/ole/ole_embedding.h"

#include <ocidl.h>

namespace tessel {

class Win32OleEmbedding : public OleEmbedding,
                                public IOleObject,
                                public IOleInPlaceObjectWindowless,
                                public IOleInPlaceActiveObject,
                                public IViewObjectEx,
                                public IPersistStreamInit,
                                public IPersistStorage,
                                public IQuickActivate,
                                public IDataObject,
                                public ISpecifyPropertyPages,
                                public IOleControl {
public:
    Win32OleEmbedding(EmbeddedControl& control, const CLSID& clsid, DWORD miscStatus)
        : control_(control), clsid_(clsid), miscStatus_(miscStatus) {}
    Win32OleEmbedding(const Win32OleEmbedding&) = delete;
    Win32OleEmbedding& operator=(const Win32OleEmbedding&) = delete;

    static std::span<const ComInterfaceEntry<Win32OleEmbedding>> Interfaces();
    void* Find(REFIID iid) override;
    void Detach() override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) override;
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD whichMoniker, IMoniker* moniker) override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) override;
    STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
    STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
    STDMETHODIMP DoVerb(LONG verb, LPMSG message, IOleClientSite* activeSite, LONG index, HWND parent,
                        LPCRECT position) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
    STDMETHODIMP Update() override;
    STDMETHODIMP IsUpToDate() override;
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* userType) override;
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
    STDMETHODIMP Unadvise(DWORD connection) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advises) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;

    // IOleWindow, for IOleInPlaceObject and IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;
    // IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override;
    // IOleInPlaceObjectWindowless
    STDMETHODIMP OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    STDMETHODIMP GetDropTarget(IDropTarget** target) override;
    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG message) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;

    // IViewObject
    STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetInfo, HDC dc,
                      LPCRECTL bounds, LPCRECTL metafileBounds, BOOL(STDMETHODCALLTYPE* carryOn)(ULONG_PTR),
                      ULONG_PTR carryOnArgument) override;
    STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetInfo,
                             LOGPALETTE** colours) override;
    STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
    STDMETHODIMP Unfreeze(DWORD freeze) override;
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    // IViewObject2
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;
    // IViewObjectEx
    STDMETHODIMP GetRect(DWORD aspect, LPRECTL rect) override;
    STDMETHODIMP GetViewStatus(DWORD* status) override;
    STDMETHODIMP QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint,
                               DWORD* hitResult) override;
    STDMETHODIMP QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG closeHint,
                              DWORD* hitResult) override;
    STDMETHODIMP GetNaturalExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, HDC targetInfo,
                                  DVEXTENTINFO* extentInfo, LPSIZEL size) override;

    // IPersist, for IPersistStreamInit and IPersistStorage
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    // IPersistStreamInit and IPersistStorage
    STDMETHODIMP IsDirty() override;
    // IPersistStreamInit
    STDMETHODIMP Load(LPSTREAM stream) override;
    STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override;
    // IPersistStorage
    STDMETHODIMP InitNew(IStorage* storage) override;
    STDMETHODIMP Load(IStorage* storage) override;
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
    STDMETHODIMP SaveCompleted(IStorage* storage) override;
    STDMETHODIMP HandsOffStorage() override;

    // IQuickActivate
    STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override;
    STDMETHODIMP SetContentExtent(LPSIZEL size) override;
    STDMETHODIMP GetContentExtent(LPSIZEL size) override;

    // IDataObject
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    STDMETHODIMP DUnadvise(DWORD connection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** advises) override;

    // ISpecifyPropertyPages
    STDMETHODIMP GetPages(CAUUID* pages) override;

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG* message) override;
    STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
    STDMETHODIMP FreezeEvents(BOOL freeze) override;

private:
    // In-place activation through the site, for a verb that activates:
    // the site is asked and told, the window made (or shown again) at the
    // site's rectangle, and for OLEIVERB_UIACTIVATE the control becomes the
    // active object of the site's frame.
    HRESULT InPlaceActivate(LONG verb);
    HRESULT UIActivate(IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document);
    // The site's in-place context: its window, frame and document window and
    // the control's place in it.
    struct SiteContext {
        ComPtr<IOleInPlaceFrame> frame;
        ComPtr<IOleInPlaceUIWindow> document;
        RECT position{};
        RECT clip{};
        HWND parent = nullptr;
    };
    // Nothing when the site has no window.
    std::optional<SiteContext> SiteWindowContext();
    void ShowControlWindow(bool show);

    EmbeddedControl& control_;
    const CLSID clsid_;
    const DWORD miscStatus_;

    ComPtr<IOleClientSite> clientSite_;
    ComPtr<IOleInPlaceSite> inPlaceSite_;
    // The same site when it is an IOleInPlaceSiteEx, which is told of
    // activation in one call.
    ComPtr<IOleInPlaceSiteEx> inPlaceSiteEx_;
    bool inPlaceActive_ = false;
    bool uiActive_ = false;

    ComPtr<IOleAdviseHolder> oleAdvise_;
    ComPtr<IDataAdviseHolder> dataAdvise_;
    ComPtr<IAdviseSink> viewSink_;
    DWORD viewAspects_ = 0;
    DWORD viewFlags_ = 0;

    // HIMETRIC, as saved and loaded.
    SIZEL extent_{kInitialExtent, kInitialExtent};
    SIZEL naturalExtent_{kInitialExtent, kInitialExtent};
    bool requiresSave_ = false;
};

}  // namespace tessel
