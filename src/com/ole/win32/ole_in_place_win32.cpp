/*
 * Brings the embedded control in place inside its site and takes it out again. InPlaceActivate
 * finds the site's in-place interface, tells the site, opens or shows the window at the site's
 * rectangle and, for OLEIVERB_UIACTIVATE, goes on to UIActivate. InPlaceDeactivate undoes this in
 * reverse: UI state first, then the window, then the notice to the site. The two flags
 * inPlaceActive_ and uiActive_ record how far activation has gone, and make repeated deactivation
 * harmless.
 */
#include <memory>
#include <type_traits>

#include "com/ole/win32/ole_embedding_win32.h"

namespace tessel {
namespace {

struct RegionDeleter {
    void operator()(HRGN region) const noexcept { DeleteObject(region); }
};
using UniqueRegion = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

// OLE gives corners, the control wants origin and size: left 10, top 20, right 110, bottom 70
// becomes 10, 20, 100, 50.
WindowRect BoundsOf(const RECT& rect) {
    return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
            static_cast<int>(rect.bottom - rect.top)};
}

}  // namespace

// Needs inPlaceSite_ to be set; both callers see to that first. The frame and document are asked
// for afresh on each call and released with the returned context, so no reference to them is kept
// between calls.
std::optional<Win32OleEmbedding::SiteContext> Win32OleEmbedding::SiteWindowContext() {
    SiteContext context;
    if (inPlaceSite_->GetWindow(&context.parent) != S_OK) return std::nullopt;
    OLEINPLACEFRAMEINFO frameInfo{};
    // The site reads cb to learn which size of structure it may fill, so it is set before the
    // call.
    frameInfo.cb = sizeof frameInfo;
    if (FAILED(inPlaceSite_->GetWindowContext(context.frame.Put(), context.document.Put(), &context.position,
                                              &context.clip, &frameInfo)))
        return std::nullopt;
    return context;
}

// A control that always has a window of its own: a windowless site is
// never asked to activate it windowless.
HRESULT Win32OleEmbedding::InPlaceActivate(LONG verb) {
    if (!clientSite_) return S_OK;
    if (!inPlaceSite_) {
        if (SUCCEEDED(clientSite_.As(IID_IOleInPlaceSiteEx, inPlaceSiteEx_))) {
            // IOleInPlaceSiteEx derives from IOleInPlaceSite, so the pointer serves as both and
            // the rest of the code can use inPlaceSite_ whichever interface was found.
            inPlaceSite_ = ComPtr<IOleInPlaceSite>(inPlaceSiteEx_.Get());
        } else if (FAILED(clientSite_.As(IID_IOleInPlaceSite, inPlaceSite_))) {
            return E_FAIL;
        }
    }
    // Remembered so that a failure below takes back only an activation begun by this call, not one
    // that stood before it.
    const bool wasActive = inPlaceActive_;
    if (!inPlaceActive_) {
        if (inPlaceSiteEx_) {
            BOOL noRedraw = FALSE;
            inPlaceSiteEx_->OnInPlaceActivateEx(&noRedraw, 0);
        } else {
            const HRESULT can = inPlaceSite_->CanInPlaceActivate();
            if (FAILED(can)) return can;
            // S_FALSE is a refusal but counts as success to SUCCEEDED, so it is turned into a real
            // failure.
            if (can != S_OK) return E_FAIL;
            inPlaceSite_->OnInPlaceActivate();
        }
        // Set before the window is opened: InPlaceDeactivate returns at once while this is false,
        // and the failure path below relies on it to tell the site.
        inPlaceActive_ = true;
    }

    std::optional<SiteContext> context = SiteWindowContext();
    if (context) {
        if (control_.ControlWindow() != nullptr) {
            ShowControlWindow(true);
        } else if (!control_.OpenControlWindow(context->parent, BoundsOf(context->position))) {
            // The site hears that the activation it was told of is over.
            if (!wasActive) InPlaceDeactivate();
            return E_FAIL;
        }
        SetObjectRects(&context->position, &context->clip);
    }
    if (verb == OLEIVERB_UIACTIVATE && !uiActive_) {
        // Without a context the frame and document are null, which UIActivate accepts. If it
        // fails, the control stays in-place active with its window as it is.
        const HRESULT hr = UIActivate(context ? context->frame.Get() : nullptr, context ? context->document.Get() : nullptr);
        if (FAILED(hr)) return hr;
    }
    clientSite_->ShowObject();
    return S_OK;
}

// The keyboard focus stays where it is: a tree takes it when clicked.
HRESULT Win32OleEmbedding::UIActivate(IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) {
    // Set ahead of the call so that a site calling back into UIDeactivate meanwhile finds the
    // state it is to end; a refusal resets it.
    uiActive_ = true;
    const HRESULT hr = inPlaceSite_->OnUIActivate();
    if (FAILED(hr)) {
        uiActive_ = false;
        return hr;
    }
    IOleInPlaceActiveObject* active = this;
    if (frame != nullptr) frame->SetActiveObject(active, nullptr);
    if (document != nullptr) document->SetActiveObject(active, nullptr);
    // Null asks for no border space, as the control has no toolbars to place there.
    if (frame != nullptr) frame->SetBorderSpace(nullptr);
    if (document != nullptr) document->SetBorderSpace(nullptr);
    return S_OK;
}

void Win32OleEmbedding::ShowControlWindow(bool show) {
    if (HWND window = control_.ControlWindow()) ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

STDMETHODIMP Win32OleEmbedding::GetWindow(HWND* window) {
    return GuardBoundary([&]() -> HRESULT {
        if (window == nullptr) return E_POINTER;
        *window = control_.ControlWindow();
        return *window != nullptr ? S_OK : E_FAIL;
    });
}

STDMETHODIMP Win32OleEmbedding::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

STDMETHODIMP Win32OleEmbedding::InPlaceDeactivate() {
    return GuardBoundary([&]() -> HRESULT {
        if (!inPlaceActive_) return S_OK;
        // Comes first, while the control's window still exists and the site still counts the
        // control as active.
        UIDeactivate();
        // Cleared before the window closes, so a nested call during closing or the site's notice
        // returns at the first test.
        inPlaceActive_ = false;
        control_.CloseControlWindow();
        if (inPlaceSite_) inPlaceSite_->OnInPlaceDeactivate();
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::UIDeactivate() {
    return GuardBoundary([&]() -> HRESULT {
        if (!uiActive_) return S_OK;
        uiActive_ = false;
        if (!inPlaceSite_) return S_OK;
        if (const std::optional<SiteContext> context = SiteWindowContext()) {
            if (context->document) context->document->SetActiveObject(nullptr, nullptr);
            if (context->frame) context->frame->SetActiveObject(nullptr, nullptr);
        }
        // FALSE says that no undo state is kept, in line with ReactivateAndUndo, which is not
        // implemented.
        inPlaceSite_->OnUIDeactivate(FALSE);
        return S_OK;
    });
}

// The window takes the position; the part of it outside the clip
// rectangle is cut off by a window region.
STDMETHODIMP Win32OleEmbedding::SetObjectRects(LPCRECT position, LPCRECT clip) {
    return GuardBoundary([&]() -> HRESULT {
        if (position == nullptr || clip == nullptr) return E_POINTER;
        HWND window = control_.ControlWindow();
        // The rectangles are not stored; the next activation gets current ones from the site.
        if (window == nullptr) return S_OK;
        RECT visible{};
        UniqueRegion region;
        if (IntersectRect(&visible, position, clip) && !EqualRect(&visible, position)) {
            // A window region is measured from the window's own corner. Position (10, 20, 110,
            // 120) with clip (0, 0, 60, 200) leaves (10, 20, 60, 120), which becomes (0, 0, 50,
            // 100). When the whole position is visible the region stays null, and setting null
            // removes an earlier cut.
            OffsetRect(&visible, -position->left, -position->top);
            region.reset(CreateRectRgnIndirect(&visible));
        }
        // The window owns the region it was given.
        if (SetWindowRgn(window, region.get(), TRUE) != 0) static_cast<void>(region.release());
        SetWindowPos(window, nullptr, position->left, position->top, position->right - position->left,
                     position->bottom - position->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::ReactivateAndUndo() { return E_NOTIMPL; }

// Never active without its window, the control is sent no messages this way.
STDMETHODIMP Win32OleEmbedding::OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) {
    return GuardBoundary([&]() -> HRESULT {
        if (result == nullptr) return E_POINTER;
        *result = 0;
        return S_FALSE;
    });
}

STDMETHODIMP Win32OleEmbedding::GetDropTarget(IDropTarget**) { return E_NOTIMPL; }

// The control has no accelerators of its own.
STDMETHODIMP Win32OleEmbedding::TranslateAccelerator(LPMSG) { return S_FALSE; }
STDMETHODIMP Win32OleEmbedding::OnFrameWindowActivate(BOOL) { return S_OK; }

STDMETHODIMP Win32OleEmbedding::OnDocWindowActivate(BOOL activate) {
    return GuardBoundary([&]() -> HRESULT {
        // Only the UI state is given up; the window stays open and in place. Activating the
        // document does not bring the UI state back.
        if (!activate) UIDeactivate();
        return S_OK;
    });
}

STDMETHODIMP Win32OleEmbedding::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
STDMETHODIMP Win32OleEmbedding::EnableModeless(BOOL) { return S_OK; }

}  // namespace tessel
