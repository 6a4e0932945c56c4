// The control as an OLE container finds it: the standard control interfaces
// with the control's one identity, alone and as a part of an aggregate (on
// Windows; natively there is no OLE and none of them answers), and the
// view's window closed and opened again as in-place deactivation and
// reactivation do it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/guids.h"
#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

struct NamedIid {
    const char* name;
    IID iid;
};

// Written out, so that the native build, which declares none of them, asks
// for the same interfaces. OLE's own end in C000-000000000046.
IID OleIid(std::uint32_t first) { return {first, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

const std::vector<NamedIid>& ControlInterfaces() {
    static const std::vector<NamedIid> interfaces = {
        {"IOleObject", OleIid(0x00000112)},
        {"IOleInPlaceObject", OleIid(0x00000113)},
        {"IOleWindow", OleIid(0x00000114)},
        {"IOleInPlaceActiveObject", OleIid(0x00000117)},
        {"IOleInPlaceObjectWindowless",
         {0x1C2056CC, 0x5EF4, 0x101B, {0x8B, 0xC8, 0x00, 0xAA, 0x00, 0x3E, 0x3B, 0x29}}},
        {"IViewObject", OleIid(0x0000010D)},
        {"IViewObject2", OleIid(0x00000127)},
        {"IViewObjectEx", {0x3AF24292, 0x0C96, 0x11CE, {0xA0, 0xCF, 0x00, 0xAA, 0x00, 0x60, 0x0A, 0xB8}}},
        {"IPersist", OleIid(0x0000010C)},
        {"IPersistStreamInit", {0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}}},
        {"IPersistStorage", OleIid(0x0000010A)},
        {"IQuickActivate", {0xCF51ED10, 0x62FE, 0x11CF, {0xBF, 0x86, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0x36}}},
        {"IDataObject", OleIid(0x0000010E)},
        {"ISpecifyPropertyPages", {0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}}},
        {"IOleControl", {0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}}},
    };
    return interfaces;
}

const std::vector<NamedIid>& AutomationInterfaces() {
    static const std::vector<NamedIid> interfaces = {
        {"ITesselWnd", IID_ITesselWnd},   {"ITesselWnd7", IID_ITesselWnd7},
        {"IDispatch", IID_IDispatch},     {"ISupportErrorInfo", IID_ISupportErrorInfo},
        {"IConnectionPointContainer", IID_IConnectionPointContainer},
    };
    return interfaces;
}

#ifdef _WIN32
constexpr bool kOleAnswers = true;
#else
constexpr bool kOleAnswers = false;
#endif

ComPtr<IUnknown> IdentityOf(IUnknown& object) {
    ComPtr<IUnknown> identity;
    EXPECT_EQ(object.QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    return identity;
}

// Every interface of the list answers (or, for the OLE ones natively, none
// does), and each one it answers leads back to identity and counts on it.
void ExpectInterfaces(IUnknown& object, IUnknown* identity, const std::vector<NamedIid>& interfaces, bool answers) {
    for (const NamedIid& entry : interfaces) {
        SCOPED_TRACE(entry.name);
        ComPtr<IUnknown> found;
        const HRESULT hr = object.QueryInterface(entry.iid, found.PutVoid());
        if (!answers) {
            EXPECT_EQ(hr, E_NOINTERFACE);
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        ASSERT_TRUE(found);
        EXPECT_EQ(IdentityOf(*found.Get()).Get(), identity);
        // Asked through itself, the interface answers the same pointer.
        ComPtr<IUnknown> again;
        ASSERT_EQ(found->QueryInterface(entry.iid, again.PutVoid()), S_OK);
        EXPECT_EQ(again.Get(), found.Get());
    }
}

TEST(ControlInterfacesTest, AloneEveryInterfaceHasTheControlsIdentity) {
    const ComPtr<ZTesselWnd> control = ZTesselWnd::Create();
    ASSERT_TRUE(control);
    IUnknown& unknown = *static_cast<ITesselWnd7*>(control.Get());
    const ComPtr<IUnknown> identity = IdentityOf(unknown);
    ExpectInterfaces(unknown, identity.Get(), AutomationInterfaces(), true);
    ExpectInterfaces(unknown, identity.Get(), ControlInterfaces(), kOleAnswers);
}

// A host that aggregates the control: it answers IID_IUnknown itself and
// hands every other interface to the control. It only counts references.
class Outer final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    ULONG references = 1;
    ComPtr<IUnknown> inner;
};

TEST(ControlInterfacesTest, AggregatedEveryInterfaceHasTheOutersIdentity) {
    Outer outer;
    outer.inner = ComObject<ZTesselWnd>::CreateAggregated(&outer);
    ASSERT_TRUE(outer.inner);
    ExpectInterfaces(outer, &outer, AutomationInterfaces(), true);
    ExpectInterfaces(outer, &outer, ControlInterfaces(), kOleAnswers);
    // Every reference handed out was given back to the outer.
    EXPECT_EQ(outer.references, 1u);
    outer.inner.Reset();
}

std::vector<std::string> ShownRows(const TreeView& tree) {
    std::vector<std::string> rows;
    for (HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
         row = tree.GetNextItem(row, TVGN_NEXTVISIBLE))
        rows.push_back(tree.GetItemText(row));
    return rows;
}

class ClosedWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view_.OpenWindow(HostWindow::Create()));
        const std::string file = test::WriteScratchFile("embedding-component.xml", test::ResultDocument(test::kOnePortComponent));
        ASSERT_EQ(view_.DisplayDifferences(file), S_OK);
        shown_ = ShownRows(*view_.sourceTree());
        ASSERT_GT(shown_.size(), 3u);
        view_.CloseWindow();
    }

    DiffView view_;
    std::vector<std::string> shown_;
};

TEST_F(ClosedWindowTest, TheWindowGoesWithTheTreesAndTheResultStays) {
    EXPECT_EQ(view_.window(), nullptr);
    EXPECT_EQ(view_.sourceTree(), nullptr);
    EXPECT_EQ(view_.changeTree(), nullptr);
    EXPECT_EQ(view_.sourceCtrl(), nullptr);
    EXPECT_TRUE(view_.resultLoaded());
    // Built again without rows, as before a window: the calls that need a
    // tree still find one.
    ASSERT_NE(view_.rootNode(), nullptr);
    EXPECT_FALSE(view_.rootNode()->HasRows());
    EXPECT_EQ(view_.UpdateView(), S_OK);
    EXPECT_EQ(view_.Rebuild(), S_OK);
    EXPECT_TRUE(view_.DecideAll(::OverwriteWorkspaceObject));
    view_.CloseWindow();
    EXPECT_TRUE(view_.resultLoaded());
}

TEST_F(ClosedWindowTest, TheNextWindowShowsTheResultAgain) {
    ASSERT_TRUE(view_.OpenWindow(HostWindow::Create()));
    ASSERT_NE(view_.sourceTree(), nullptr);
    EXPECT_EQ(ShownRows(*view_.sourceTree()), shown_);
    EXPECT_EQ(ShownRows(*view_.changeTree()).size(), shown_.size());
    EXPECT_TRUE(view_.rootNode()->HasRows());
}

TEST_F(ClosedWindowTest, ALoadWithoutAWindowShowsInTheNextOne) {
    view_.Clear();
    const std::string file = test::WriteScratchFile("embedding-component.xml", test::ResultDocument(test::kOnePortComponent));
    ASSERT_EQ(view_.DisplayDifferences(file), S_OK);
    ASSERT_TRUE(view_.OpenWindow(HostWindow::Create()));
    EXPECT_EQ(ShownRows(*view_.sourceTree()), shown_);
}

// A host that closes the control's window when it hears of a click, as a
// deactivation from an event handler does.
class ClosesOnClick final : public DiffViewEvents {
public:
    explicit ClosesOnClick(DiffView& view) : view_(view) {}
    void OnContextMenu(TreeIdentifier) override {}
    void OnLButtonDown() override {
        view_.CloseWindow();
        ++clicks;
    }
    void OnLButtonDblClick() override {}
    int clicks = 0;

private:
    DiffView& view_;
};

TEST(ClosingWindowTest, AHandlerOfAClickMayCloseTheWindowItCameFrom) {
    DiffView view;
    ASSERT_TRUE(view.OpenWindow(HostWindow::Create()));
    const std::string file = test::WriteScratchFile("embedding-component.xml", test::ResultDocument(test::kOnePortComponent));
    ASSERT_EQ(view.DisplayDifferences(file), S_OK);
    const std::vector<std::string> shown = ShownRows(*view.sourceTree());
    ClosesOnClick host(view);
    view.SetEvents(&host);

    TreeView& tree = *view.sourceTree();
    const HTREEITEM row = tree.GetNextItem(tree.GetNextItem(nullptr, TVGN_ROOT), TVGN_NEXTVISIBLE);
    const std::optional<WindowRect> label = tree.ItemRect(row, true);
    ASSERT_TRUE(label.has_value());
    tree.PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP,
                         POINT{label->x + label->width / 2, label->y + label->height / 2});
    EXPECT_EQ(host.clicks, 1);
    EXPECT_EQ(view.window(), nullptr);
    EXPECT_EQ(view.sourceTree(), nullptr);
    EXPECT_TRUE(view.resultLoaded());

    ASSERT_TRUE(view.OpenWindow(HostWindow::Create()));
    EXPECT_EQ(ShownRows(*view.sourceTree()), shown);
    view.SetEvents(nullptr);
}

}  // namespace
}  // namespace tessel
