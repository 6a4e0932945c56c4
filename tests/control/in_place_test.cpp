// The control in a minimal OLE site of the test's own, over a top-level
// window: in-place activation makes its window at the site's rectangle with
// both trees filling it, the site moves it, deactivation destroys it and a
// new activation shows again what was loaded; and the extent, the misc
// status, drawing, persistence and the dirty flag as ATL's controls answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "com/guids.h"
#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "support/fixtures.h"
#include "support/ole_test_site.h"
#include "support/result_files.h"
#include "support/window_places.h"
#include "platform/windows/win32/handles_win32.h"

#include <commctrl.h>

namespace tessel {
namespace {

using test::PlaceInParent;
using test::RowCount;
using test::Text;

// Both trees are children of the control's window with these ids, which is how GetDlgItem and
// RowCount reach them in the tests below.
constexpr int kSourceId = DiffView::kSourceTreeId;
constexpr int kChangeId = DiffView::kChangeTreeId;

// The window's own visibility, whatever its parent's.
bool Shown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The control in the test's site, not yet activated.
class InPlaceTest : public test::SitedControlTest {};

// Walks one activation from no window to a placed one, then repeats it. The journal records each
// call the site receives, so its exact text fixes which calls are made as well as their order.
TEST_F(InPlaceTest, ActivationMakesTheWindowAtTheSitesRectangleWithBothTreesFillingIt) {
    EXPECT_EQ(ControlWindow(), nullptr);
    ASSERT_EQ(Activate(), S_OK);
    // The site is asked for permission first and told of the activation second; its window and
    // rectangle are fetched only after that, and ShowObject ends the sequence.
    EXPECT_EQ(site_.journal, "CanInPlaceActivate;OnInPlaceActivate;GetWindow;GetWindowContext;ShowObject;");

    const HWND window = ControlWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), frame_.get());
    // The mask is compared with itself, so all its style bits must be set while other bits may be
    // anything. The cast keeps the signed LONG from GetWindowLongW out of an unsigned comparison.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & 0x56000000u, 0x56000000u);
    EXPECT_EQ(Text(PlaceInParent(window)), "10,20 300x200");
    ASSERT_NE(GetDlgItem(window, kSourceId), nullptr);
    ASSERT_NE(GetDlgItem(window, kChangeId), nullptr);
    // The trees share the width equally: 300 gives 150 each, the second starting where the first
    // ends, and both take the full height of 200.
    EXPECT_EQ(Text(PlaceInParent(GetDlgItem(window, kSourceId))), "0,0 150x200");
    EXPECT_EQ(Text(PlaceInParent(GetDlgItem(window, kChangeId))), "150,0 150x200");

    // Asked again, the active control keeps its one window.
    site_.journal.clear();
    ASSERT_EQ(Activate(OLEIVERB_SHOW), S_OK);
    EXPECT_EQ(ControlWindow(), window);
    // CanInPlaceActivate and OnInPlaceActivate are gone because the control is already active; the
    // site's window and rectangle are still asked for again.
    EXPECT_EQ(site_.journal, "GetWindow;GetWindowContext;ShowObject;");
}

TEST_F(InPlaceTest, TheSiteMovesAndClipsTheWindow) {
    ASSERT_EQ(Activate(), S_OK);
    const HWND window = ControlWindow();
    // The width is 341 - 40 = 301, odd on purpose for the split: the source tree gets 150 and the
    // change tree the remaining 151, so no column is left uncovered.
    const RECT moved{40, 30, 341, 130};
    // With the clip equal to the position nothing is cut off, and the window must then carry no
    // region at all.
    ASSERT_EQ(inPlace_->SetObjectRects(&moved, &moved), S_OK);
    EXPECT_EQ(Text(PlaceInParent(window)), "40,30 301x100");
    EXPECT_EQ(Text(PlaceInParent(GetDlgItem(window, kSourceId))), "0,0 150x100");
    EXPECT_EQ(Text(PlaceInParent(GetDlgItem(window, kChangeId))), "150,0 151x100");
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy belongs to the test, which deletes it after its last use.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, region), ERROR) << "no region while nothing is clipped";

    // The clip cuts the window's right and bottom. The region is relative to the window's own
    // corner, so 40..200 by 30..100 in the parent becomes 0,0 with 200 - 40 = 160 by 100 - 30 =
    // 70.
    const RECT clip{40, 30, 200, 100};
    ASSERT_EQ(inPlace_->SetObjectRects(&moved, &clip), S_OK);
    EXPECT_EQ(GetWindowRgn(window, region), SIMPLEREGION);
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    EXPECT_EQ(Text(box), "0,0 160x70");
    // A position is required even when a clip is given.
    EXPECT_EQ(inPlace_->SetObjectRects(nullptr, &clip), E_POINTER);
}

TEST_F(InPlaceTest, DeactivationDestroysTheWindowAndTellsTheSite) {
    ASSERT_EQ(Activate(), S_OK);
    const HWND window = ControlWindow();
    site_.journal.clear();
    ASSERT_EQ(inPlace_->InPlaceDeactivate(), S_OK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(site_.journal, "OnInPlaceDeactivate;");
    // Starts as a real handle, so the null found afterwards shows that the failing GetWindow
    // cleared its out parameter and did not just leave it alone.
    HWND none = frame_.get();
    EXPECT_EQ(inPlace_->GetWindow(&none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    // Inactive, it has nothing more to tell.
    site_.journal.clear();
    // Deactivating twice is a success, not an error, and the site must not get a second
    // notification for an activation that has already ended.
    EXPECT_EQ(inPlace_->InPlaceDeactivate(), S_OK);
    EXPECT_EQ(site_.journal, "");
}

// The loaded result belongs to the control and not to its window: the rows are counted, the window
// is destroyed, and the trees of a new window must come up with the same count without another
// Load.
TEST_F(InPlaceTest, ASecondActivationShowsWhatWasLoadedInTheFirst) {
    ASSERT_EQ(Activate(), S_OK);
    Load();
    const LRESULT rows = RowCount(ControlWindow(), kSourceId);
    // Guards the comparison below: with next to no rows, equal counts would say little about the
    // result having been kept.
    ASSERT_GT(rows, 3);
    ASSERT_EQ(inPlace_->InPlaceDeactivate(), S_OK);
    // Without its window the control keeps the result.
    EXPECT_EQ(control_->UpdateView(), S_OK);

    ASSERT_EQ(Activate(), S_OK);
    const HWND window = ControlWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RowCount(window, kSourceId), rows);
    EXPECT_EQ(RowCount(window, kChangeId), rows);
}

TEST_F(InPlaceTest, ASiteThatRefusesGetsNoWindow) {
    // S_FALSE is a success code in COM, so a control that tested the answer with SUCCEEDED would
    // go on; only S_OK may count as consent.
    site_.canActivate = S_FALSE;
    EXPECT_EQ(Activate(), E_FAIL);
    // The refusal stops everything after the first question: no OnInPlaceActivate, and no request
    // for the site's window.
    EXPECT_EQ(site_.journal, "CanInPlaceActivate;");
    EXPECT_EQ(ControlWindow(), nullptr);
}

TEST_F(InPlaceTest, VerbsCloseAndReleaseEndTheActivation) {
    // This verb runs the same activation as the plain one, with OnUIActivate added just before
    // ShowObject.
    ASSERT_EQ(Activate(OLEIVERB_UIACTIVATE), S_OK);
    EXPECT_EQ(site_.journal,
              "CanInPlaceActivate;OnInPlaceActivate;GetWindow;GetWindowContext;OnUIActivate;ShowObject;");
    const HWND window = ControlWindow();
    // Hiding keeps the window and only takes its visibility away, so the same handle is tested
    // again after OLEIVERB_SHOW brings it back.
    ASSERT_EQ(object_->DoVerb(OLEIVERB_HIDE, nullptr, &site_, 0, frame_.get(), &site_.position), S_OK);
    EXPECT_FALSE(Shown(window));
    ASSERT_EQ(Activate(OLEIVERB_SHOW), S_OK);
    EXPECT_TRUE(Shown(window));
    // Neither verb needs a parent window or a rectangle, hence the nulls. The first is accepted
    // with nothing to discard, the second reported as not implemented.
    EXPECT_EQ(object_->DoVerb(OLEIVERB_DISCARDUNDOSTATE, nullptr, &site_, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(object_->DoVerb(OLEIVERB_PROPERTIES, nullptr, &site_, 0, nullptr, nullptr), E_NOTIMPL);

    site_.journal.clear();
    // Closing also deactivates: the site hears that the window is hidden before it hears of the
    // deactivation. OLECLOSE_NOSAVE must not lead to a SaveObject call.
    ASSERT_EQ(object_->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_FALSE(IsWindow(window));
    // Hidden, it was no longer UI active.
    EXPECT_EQ(site_.journal, "OnShowWindow(0);OnInPlaceDeactivate;");

    // Released while active, the control takes its window with it and
    // gives the site back (TearDown counts).
    ASSERT_EQ(Activate(), S_OK);
    const HWND second = ControlWindow();
    ASSERT_NE(second, nullptr);
    // Each of the three pointers holds its own reference, so the control goes only when the last
    // is reset. The window is kept as a plain handle, which holds nothing, to be checked
    // afterwards.
    inPlace_.Reset();
    object_.Reset();
    control_.Reset();
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(InPlaceTest, ExtentMiscStatusAndDrawingAreATLs) {
    // Nothing has set an extent yet, so this is the default. OLE extents are in hundredths of a
    // millimetre, 2540 to the inch, which makes 5080 two inches each way.
    SIZEL extent{};
    ASSERT_EQ(object_->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, 5080);
    EXPECT_EQ(extent.cy, 5080);
    ComPtr<IViewObject2> view;
    ASSERT_EQ(control_.As(IID_IViewObject2, view), S_OK);
    SIZEL viewExtent{};
    ASSERT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &viewExtent), S_OK);
    EXPECT_EQ(viewExtent.cx, 5080);

    DWORD status = 0;
    ASSERT_EQ(object_->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    // QuickActivate must answer with the same value; the quick activation test compares against it
    // too, so a change has to be made in both.
    EXPECT_EQ(status, 131473u);
    CLSID clsid{};
    ASSERT_EQ(object_->GetUserClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_TesselWnd));

    HDC dc = CreateCompatibleDC(nullptr);
    const RECTL bounds{0, 0, 100, 100};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
    // Without a rectangle there is nowhere to draw, which makes the bounds the one argument
    // refused here; the null device and target are accepted.
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, nullptr, nullptr, nullptr, 0),
              E_INVALIDARG);
    DeleteDC(dc);

    SIZEL wanted{1234, 987};
    ASSERT_EQ(object_->SetExtent(DVASPECT_CONTENT, &wanted), S_OK);
    // Only the content aspect has an extent that can be set.
    EXPECT_EQ(object_->SetExtent(DVASPECT_THUMBNAIL, &wanted), E_FAIL);
    ComPtr<IQuickActivate> quick;
    ASSERT_EQ(control_.As(IID_IQuickActivate, quick), S_OK);
    // Reads back through another interface what SetExtent stored. The variable still holds 5080
    // from above, so the new numbers can only come from this call.
    ASSERT_EQ(quick->GetContentExtent(&extent), S_OK);
    EXPECT_EQ(extent.cx, 1234);
    EXPECT_EQ(extent.cy, 987);

    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(control_.As(IID_ISpecifyPropertyPages, pages), S_OK);
    // The count starts at 7 so that the 0 below proves GetPages wrote it: the control has no
    // property pages, and says so with success and an empty list.
    CAUUID none{7, nullptr};
    ASSERT_EQ(pages->GetPages(&none), S_OK);
    EXPECT_EQ(none.cElems, 0u);
}

// A sink of the control's events that only counts references.
class TestEvents final : public IDispatch {
public:
    // Besides the two general interfaces it answers to the event interface's own id, as a
    // connection point may ask its sink for exactly that one.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, DIID__ITesselWndEvents2)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Does not delete at zero, because the sinks live on the test's stack. The count starts at 1
    // for the test itself, so anything above 1 is a reference held elsewhere.
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }

    ULONG references = 1;
};

TEST_F(InPlaceTest, QuickActivationTakesTheSiteAndAnswersTheMiscStatus) {
    // Takes the fixture's site away first, so that the site found at the end can only have come in
    // through QuickActivate.
    ASSERT_EQ(object_->SetClientSite(nullptr), S_OK);
    ComPtr<IQuickActivate> quick;
    ASSERT_EQ(control_.As(IID_IQuickActivate, quick), S_OK);
    QACONTAINER container{};
    // Both structures carry their own size, and the caller must fill it in before the call.
    container.cbSize = sizeof container;
    container.pClientSite = &site_;
    TestEvents events;
    container.pUnkEventSink = &events;
    QACONTROL answer{};
    answer.cbSize = sizeof answer;
    ASSERT_EQ(quick->QuickActivate(&container, &answer), S_OK);
    EXPECT_EQ(answer.dwMiscStatus, 131473u);
    EXPECT_EQ(answer.dwViewStatus, static_cast<DWORD>(VIEWSTATUS_SOLIDBKGND | VIEWSTATUS_OPAQUE));
    ComPtr<IOleClientSite> site;
    ASSERT_EQ(object_->GetClientSite(site.Put()), S_OK);
    EXPECT_EQ(site.Get(), static_cast<IOleClientSite*>(&site_));

    // The event sink joined the control's connection point as its default
    // source's sink.
    ASSERT_NE(answer.dwEventCookie, 0u);
    ComPtr<IConnectionPointContainer> points;
    ASSERT_EQ(control_.As(IID_IConnectionPointContainer, points), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(DIID__ITesselWndEvents2, point.Put()), S_OK);
    EXPECT_GT(events.references, 1u);
    // The sink is a local and dies before the fixture's control does, so it has to be disconnected
    // here. The count falling back to exactly 1 shows that no reference stayed behind.
    ASSERT_EQ(point->Unadvise(answer.dwEventCookie), S_OK);
    EXPECT_EQ(events.references, 1u);

    QACONTROL tooSmall{};
    // An answer structure 4 bytes short of the full size is refused, so nothing is written past
    // what the caller provided.
    tooSmall.cbSize = sizeof tooSmall - 4;
    EXPECT_EQ(quick->QuickActivate(&container, &tooSmall), E_INVALIDARG);
}

TEST_F(InPlaceTest, ATakenAwaySiteWindowLeavesAControlThatStillAnswers) {
    ASSERT_EQ(Activate(), S_OK);
    const HWND window = ControlWindow();
    // The container destroys its window without deactivating the control
    // first: the control's window goes with it.
    frame_.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(ControlWindow(), nullptr);
    Load();
    EXPECT_EQ(control_->UpdateView(), S_OK);
    EXPECT_EQ(inPlace_->InPlaceDeactivate(), S_OK);
    // The journal was not cleared after the activation, so only its end is compared: the site must
    // still learn of the deactivation.
    EXPECT_TRUE(site_.journal.ends_with("OnInPlaceDeactivate;")) << site_.journal;
}

// An advise sink that notes what it hears and only counts references.
class TestSink final : public IAdviseSink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink)) {
            *out = static_cast<IAdviseSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    // The one notification that is noted; the others are accepted silently and leave no trace in
    // the text.
    STDMETHODIMP_(void) OnSave() override { heard += "OnSave;"; }
    STDMETHODIMP_(void) OnClose() override {}

    ULONG references = 1;
    std::string heard;
};

// Follows one sink through the object's advise list and then through the view's single advise
// slot, checking after each that the count is back to the test's own reference.
TEST_F(InPlaceTest, SinksAreHeldUntilTheyGoAndAClosingDirtyControlAsksToBeSaved) {
    TestSink sink;
    DWORD connection = 0;
    // Before the first Advise no connection exists, so any number is refused.
    EXPECT_EQ(object_->Unadvise(1), E_FAIL);
    ASSERT_EQ(object_->Advise(&sink, &connection), S_OK);
    EXPECT_NE(connection, 0u);
    ComPtr<IEnumSTATDATA> advises;
    ASSERT_EQ(object_->EnumAdvise(advises.Put()), S_OK);
    STATDATA advise{};
    ULONG fetched = 0;
    ASSERT_EQ(advises->Next(1, &advise, &fetched), S_OK);
    EXPECT_EQ(advise.pAdvSink, static_cast<IAdviseSink*>(&sink));
    EXPECT_EQ(advise.dwConnection, connection);
    // The enumerator hands out a counted sink pointer which the caller must release; left out, the
    // exact count checked further down would be too high.
    advise.pAdvSink->Release();
    advises.Reset();

    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(control_.As(IID_IPersistStreamInit, persist), S_OK);
    // InitNew leaves the control dirty, and that is what makes OLECLOSE_SAVEIFDIRTY ask the site
    // to save.
    ASSERT_EQ(persist->InitNew(), S_OK);
    ASSERT_EQ(Activate(), S_OK);
    site_.journal.clear();
    ASSERT_EQ(object_->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
    // Saving comes last, after the window is hidden and the activation ended; the sink then has
    // its OnSave as well.
    EXPECT_EQ(site_.journal, "OnShowWindow(0);OnInPlaceDeactivate;SaveObject;");
    EXPECT_EQ(sink.heard, "OnSave;");
    ASSERT_EQ(object_->Unadvise(connection), S_OK);
    EXPECT_EQ(sink.references, 1u);

    ComPtr<IViewObject> view;
    ASSERT_EQ(control_.As(IID_IViewObject, view), S_OK);
    ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, ADVF_PRIMEFIRST, &sink), S_OK);
    DWORD aspects = 0;
    DWORD flags = 0;
    ComPtr<IAdviseSink> held;
    ASSERT_EQ(view->GetAdvise(&aspects, &flags, held.Put()), S_OK);
    EXPECT_EQ(held.Get(), static_cast<IAdviseSink*>(&sink));
    EXPECT_EQ(aspects, static_cast<DWORD>(DVASPECT_CONTENT));
    EXPECT_EQ(flags, static_cast<DWORD>(ADVF_PRIMEFIRST));
    // GetAdvise returned a counted pointer, which has to go before the final count is taken.
    held.Reset();
    // The control lets go of the view's sink when it goes.
    inPlace_.Reset();
    // Every interface pointer keeps the control alive, the view's and the stream's included. All
    // must be reset before it is destroyed and drops the sink.
    object_.Reset();
    view.Reset();
    persist.Reset();
    control_.Reset();
    EXPECT_EQ(sink.references, 1u);
}

TEST_F(InPlaceTest, TheDataObjectGivesAnEmptyPictureOfTheExtent) {
    ComPtr<IDataObject> data;
    ASSERT_EQ(control_.As(IID_IDataObject, data), S_OK);
    FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    ASSERT_EQ(medium.tymed, static_cast<DWORD>(TYMED_MFPICT));
    const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(medium.hMetaFilePict));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
    // The picture takes its size from the control's extent, here the default of 5080, in the same
    // units.
    EXPECT_EQ(picture->xExt, 5080);
    EXPECT_EQ(picture->yExt, 5080);
    EXPECT_NE(picture->hMF, nullptr);
    GlobalUnlock(medium.hMetaFilePict);
    // Frees the picture's memory, so the pointer from GlobalLock must not be used from here on;
    // the medium itself is reused for the next request.
    ReleaseStgMedium(&medium);

    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->GetData(&text, &medium), DATA_E_FORMATETC);
    // Not implemented even for the format GetData has just delivered, so a host cannot learn of
    // the formats this way.
    EXPECT_EQ(data->QueryGetData(&format), E_NOTIMPL);
    EXPECT_EQ(data->DUnadvise(1), OLE_E_NOCONNECTION);
    TestSink sink;
    DWORD connection = 0;
    ASSERT_EQ(data->DAdvise(&format, 0, &sink, &connection), S_OK);
    ASSERT_EQ(data->DUnadvise(connection), S_OK);
    EXPECT_EQ(sink.references, 1u);
}

// Goes through the control's interfaces one by one with null out parameters. The error must come
// back as a result, and which one it is depends on the interface: the storage answers E_INVALIDARG
// where the others answer E_POINTER.
TEST_F(InPlaceTest, MissingPointersFromTheHostAreRefused) {
    EXPECT_EQ(object_->GetClientSite(nullptr), E_POINTER);
    EXPECT_EQ(object_->GetExtent(DVASPECT_CONTENT, nullptr), E_POINTER);
    EXPECT_EQ(object_->SetExtent(DVASPECT_CONTENT, nullptr), E_POINTER);
    EXPECT_EQ(object_->GetMiscStatus(DVASPECT_CONTENT, nullptr), E_POINTER);
    EXPECT_EQ(object_->GetUserClassID(nullptr), E_POINTER);
    EXPECT_EQ(object_->GetUserType(USERCLASSTYPE_FULL, nullptr), E_POINTER);
    EXPECT_EQ(object_->EnumVerbs(nullptr), E_POINTER);
    EXPECT_EQ(object_->EnumAdvise(nullptr), E_POINTER);
    EXPECT_EQ(inPlace_->GetWindow(nullptr), E_POINTER);

    ComPtr<IOleInPlaceObjectWindowless> windowless;
    ASSERT_EQ(control_.As(IID_IOleInPlaceObjectWindowless, windowless), S_OK);
    EXPECT_EQ(windowless->OnWindowMessage(WM_PAINT, 0, 0, nullptr), E_POINTER);
    ComPtr<IViewObjectEx> view;
    ASSERT_EQ(control_.As(IID_IViewObjectEx, view), S_OK);
    EXPECT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(view->GetViewStatus(nullptr), E_POINTER);
    ComPtr<IPersistStreamInit> stream;
    ASSERT_EQ(control_.As(IID_IPersistStreamInit, stream), S_OK);
    EXPECT_EQ(stream->GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(stream->Save(nullptr, TRUE), E_POINTER);
    EXPECT_EQ(stream->GetSizeMax(nullptr), E_POINTER);
    ComPtr<IPersistStorage> storage;
    ASSERT_EQ(control_.As(IID_IPersistStorage, storage), S_OK);
    EXPECT_EQ(storage->Save(nullptr, TRUE), E_INVALIDARG);
    ComPtr<IQuickActivate> quick;
    ASSERT_EQ(control_.As(IID_IQuickActivate, quick), S_OK);
    EXPECT_EQ(quick->QuickActivate(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(quick->GetContentExtent(nullptr), E_POINTER);
    ComPtr<IDataObject> data;
    ASSERT_EQ(control_.As(IID_IDataObject, data), S_OK);
    EXPECT_EQ(data->GetData(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(data->EnumDAdvise(nullptr), E_POINTER);
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(control_.As(IID_ISpecifyPropertyPages, pages), S_OK);
    EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
}

// The stream's bytes: ATL's version word, then "_cx" and "_cy".
struct Persisted {
    // Three 32-bit words leave no padding, so the struct can be read and written as the raw 12
    // bytes of the stream.
    std::uint32_t version;
    std::uint32_t cx;
    std::uint32_t cy;
};

ComPtr<IStream> StreamOf(const Persisted& record) {
    ComPtr<IStream> stream;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write(&record, sizeof record, &written), S_OK);
    // Writing leaves the position at the end; without the rewind a Load would find nothing to
    // read.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

SIZEL ExtentOf(IUnknown& control) {
    ComPtr<IOleObject> object;
    EXPECT_EQ(control.QueryInterface(IID_IOleObject, object.PutVoid()), S_OK);
    SIZEL extent{};
    EXPECT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    return extent;
}

TEST_F(InPlaceTest, TheExtentSurvivesAStreamAndTheDirtyFlagIsATLs) {
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(control_.As(IID_IPersistStreamInit, persist), S_OK);
    // S_OK means dirty and S_FALSE clean, so both are successes and must be compared exactly.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    SIZEL wanted{1234, 5678};
    ASSERT_EQ(object_->SetExtent(DVASPECT_CONTENT, &wanted), S_OK);

    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    // With FALSE the record is written but the control stays dirty; the later save with TRUE is
    // the one that clears the flag.
    ASSERT_EQ(persist->Save(stream.Get(), FALSE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ULARGE_INTEGER size{};
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 12u);

    Persisted saved{};
    ULONG read = 0;
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(stream->Read(&saved, sizeof saved, &read), S_OK);
    ASSERT_EQ(read, sizeof saved);
    EXPECT_EQ(saved.version, 0x0E00u);
    EXPECT_EQ(saved.cx, 1234u);
    EXPECT_EQ(saved.cy, 5678u);
    // The read above left the position after 12 bytes, so this save adds a second, equal record
    // behind the first. The loader rewinds and reads the first.
    ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    const ComPtr<ZTesselWnd> other = ZTesselWnd::Create();
    ComPtr<IPersistStreamInit> loader;
    ASSERT_EQ(other.As(IID_IPersistStreamInit, loader), S_OK);
    // Makes the second control dirty, so that the clean state after Load is Load's doing and not
    // simply how a new control starts.
    ASSERT_EQ(loader->InitNew(), S_OK);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(loader->Load(stream.Get()), S_OK);
    EXPECT_EQ(loader->IsDirty(), S_FALSE);
    const SIZEL loaded = ExtentOf(*loader.Get());
    EXPECT_EQ(loaded.cx, 1234);
    EXPECT_EQ(loaded.cy, 5678);
    CLSID clsid{};
    ASSERT_EQ(loader->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_TesselWnd));
}

TEST_F(InPlaceTest, AStreamFromANewerVersionOrTooShortIsRefused) {
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(control_.As(IID_IPersistStreamInit, persist), S_OK);
    // One above the 0x0E00 the control itself writes, which is enough to be refused.
    EXPECT_EQ(persist->Load(StreamOf({0x0E01, 1, 2}).Get()), E_FAIL);
    ComPtr<IStream> shortStream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, shortStream.Put()), S_OK);
    const std::uint32_t version = 0x0E00;
    // Only the version's 4 bytes are there, so the load passes the version and fails on the
    // missing extent.
    shortStream->Write(&version, sizeof version, nullptr);
    shortStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(persist->Load(shortStream.Get()), E_FAIL);
    EXPECT_EQ(persist->Load(nullptr), E_POINTER);
    // The refused streams changed nothing: the width is still the default and not the 1 the newer
    // stream carried.
    EXPECT_EQ(ExtentOf(*persist.Get()).cx, 5080);
    // An older ATL's stream loads.
    ASSERT_EQ(persist->Load(StreamOf({0x0300, 2540, 1270}).Get()), S_OK);
    EXPECT_EQ(ExtentOf(*persist.Get()).cy, 1270);
}

TEST_F(InPlaceTest, TheExtentSurvivesAStorageInItsContentsStream) {
    ComPtr<ILockBytes> bytes;
    // Keeps the compound file in memory, so the test leaves nothing on disk.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Put()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                           storage.Put()),
              S_OK);
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(control_.As(IID_IPersistStorage, persist), S_OK);
    ASSERT_EQ(persist->InitNew(storage.Get()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    SIZEL wanted{300, 400};
    ASSERT_EQ(object_->SetExtent(DVASPECT_CONTENT, &wanted), S_OK);
    ASSERT_EQ(persist->Save(storage.Get(), TRUE), S_OK);
    // Ends the save begun by Save; null means the control goes on with the storage it already has.
    ASSERT_EQ(persist->SaveCompleted(nullptr), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    ComPtr<IStream> contents;
    // The control writes its record to a stream of this name inside the storage, in the same
    // layout as Persisted.
    ASSERT_EQ(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.Put()), S_OK);
    Persisted saved{};
    ULONG read = 0;
    ASSERT_EQ(contents->Read(&saved, sizeof saved, &read), S_OK);
    EXPECT_EQ(read, sizeof saved);
    EXPECT_EQ(saved.cx, 300u);
    // The stream was opened for exclusive use and must be closed before the second control opens
    // it in Load.
    contents.Reset();

    const ComPtr<ZTesselWnd> other = ZTesselWnd::Create();
    ComPtr<IPersistStorage> loader;
    ASSERT_EQ(other.As(IID_IPersistStorage, loader), S_OK);
    ASSERT_EQ(loader->Load(storage.Get()), S_OK);
    const SIZEL loaded = ExtentOf(*loader.Get());
    EXPECT_EQ(loaded.cx, 300);
    EXPECT_EQ(loaded.cy, 400);
    EXPECT_EQ(loader->Load(nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace tessel
