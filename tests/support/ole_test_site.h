// An OLE site of a test's own, for tests under Windows or Wine: a client
// site with in-place support over a plain window, which notes each call the
// control makes on it, and a control sited in one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com.h"
#include "platform/windows/win32/handles_win32.h"
#include "support/fixtures.h"
#include "support/result_files.h"

#include <commctrl.h>
#include <oleidl.h>

namespace tessel::test {

// A client site with in-place support over a window of its own. It writes
// each call the control makes into a journal and only counts references.
class TestSite final : public IOleClientSite, public IOleInPlaceSite {
public:
    TestSite(HWND window, const RECT& position) : position(position), clip(position), window_(window) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
            *out = static_cast<IOleClientSite*>(this);
        } else if (IsEqualIID(iid, IID_IOleInPlaceSite) || IsEqualIID(iid, IID_IOleWindow)) {
            *out = static_cast<IOleInPlaceSite*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return Note("SaveObject", S_OK); }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return Note("ShowObject", S_OK); }
    STDMETHODIMP OnShowWindow(BOOL show) override { return Note(show ? "OnShowWindow(1)" : "OnShowWindow(0)", S_OK); }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* window) override {
        *window = window_;
        return Note("GetWindow", S_OK);
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return Note("CanInPlaceActivate", canActivate); }
    STDMETHODIMP OnInPlaceActivate() override { return Note("OnInPlaceActivate", S_OK); }
    STDMETHODIMP OnUIActivate() override { return Note("OnUIActivate", S_OK); }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT positionOut,
                                  LPRECT clipOut, LPOLEINPLACEFRAMEINFO frameInfo) override {
        *frame = nullptr;
        *document = nullptr;
        *positionOut = position;
        *clipOut = clip;
        frameInfo->fMDIApp = FALSE;
        frameInfo->hwndFrame = window_;
        frameInfo->haccel = nullptr;
        frameInfo->cAccelEntries = 0;
        return Note("GetWindowContext", S_OK);
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return Note("OnUIDeactivate", S_OK); }
    STDMETHODIMP OnInPlaceDeactivate() override { return Note("OnInPlaceDeactivate", S_OK); }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    ULONG references = 1;
    RECT position;
    RECT clip;
    HRESULT canActivate = S_OK;
    std::string journal;

private:
    HRESULT Note(const char* call, HRESULT answer) {
        journal += call;
        journal += ';';
        return answer;
    }

    HWND window_;
};

// The site's window: a plain top-level window, left hidden because under
// Wine a shown one costs two seconds to take away, and the control's window
// is laid out the same in either.
inline UniqueWindow SiteWindow() {
    return UniqueWindow(CreateWindowExW(0, L"STATIC", L"site", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 400, 300,
                                        nullptr, nullptr, nullptr, nullptr));
}

// The rows of one of the trees in the control's window.
inline LRESULT RowCount(HWND control, int treeId) {
    return SendMessageW(GetDlgItem(control, treeId), TVM_GETCOUNT, 0, 0);
}

// A new control with the site as its client site, not yet activated.
class SitedControlTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame_);
        ASSERT_TRUE(control_);
        ASSERT_EQ(control_.As(IID_IOleObject, object_), S_OK);
        ASSERT_EQ(control_.As(IID_IOleInPlaceObject, inPlace_), S_OK);
        ASSERT_EQ(object_->SetClientSite(&site_), S_OK);
    }

    // The control gives the site's references back when it goes.
    void TearDown() override {
        inPlace_.Reset();
        object_.Reset();
        control_.Reset();
        EXPECT_EQ(site_.references, 1u);
    }

    HRESULT Activate(LONG verb = OLEIVERB_INPLACEACTIVATE) {
        return object_->DoVerb(verb, nullptr, &site_, 0, frame_.get(), &site_.position);
    }

    HWND ControlWindow() const {
        HWND window = nullptr;
        inPlace_->GetWindow(&window);
        return window;
    }

    // A component with one port, from a file.
    void Load() {
        const std::string file = WriteScratchFile("in-place-component.xml", ResultDocument(kOnePortComponent));
        ASSERT_EQ(control_->DisplayDifferences(Bstr(file).Get()), S_OK);
    }

    UniqueWindow frame_ = SiteWindow();
    TestSite site_{frame_.get(), RECT{10, 20, 310, 220}};
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
    ComPtr<IOleObject> object_;
    ComPtr<IOleInPlaceObject> inPlace_;
};

}  // namespace tessel::test
