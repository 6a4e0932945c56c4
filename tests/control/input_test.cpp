// Input to the control: the two trees scroll, expand and follow the keyboard
// together, a click selects its row's node, and the control hears of mouse
// buttons and context-menu requests once each, natively and under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/diff_view.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "support/tree_fixture.h"

namespace tessel {
namespace {

class EventLog final : public DiffViewEvents {
public:
    void OnContextMenu(TreeIdentifier tree) override { events.push_back(tree == tid_Source ? "menu source" : "menu change"); }
    void OnLButtonDown() override { events.push_back("down"); }
    void OnLButtonDblClick() override { events.push_back("double"); }
    std::vector<std::string> events;
};

class InputTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = HostWindow::CreateFrame("input test", 1000, 400);
        if (!frame_) GTEST_SKIP() << "no window can be created here (no display?)";
        // Low enough that the sample's rows need scrolling, wide enough for
        // the middle of their labels.
        ASSERT_TRUE(view_.OpenWindow(HostWindow::CreateChild(frame_->Handle(), {0, 0, 1000, 150})));
        view_.SetEvents(&log_);
        ASSERT_EQ(view_.DisplayDifferences(std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml"), S_OK);
    }

    void TearDown() override { view_.SetEvents(nullptr); }

    TreeView& Tree(bool source) const { return source ? *view_.sourceTree() : *view_.changeTree(); }

    DiffTreeNode& Node(const std::string& name) const { return test::FindNode(*view_.rootNode(), name); }

    POINT LabelOf(bool source, HTREEITEM row) const {
        const std::optional<WindowRect> text = Tree(source).ItemRect(row, true);
        EXPECT_TRUE(text.has_value());
        return text ? POINT{text->x + text->width / 2, text->y + text->height / 2} : POINT{0, 0};
    }

    std::string Positions() const {
        return std::to_string(Tree(true).GetScrollPos(SB_VERT)) + "," + std::to_string(Tree(true).GetScrollPos(SB_HORZ)) +
               " " + std::to_string(Tree(false).GetScrollPos(SB_VERT)) + "," +
               std::to_string(Tree(false).GetScrollPos(SB_HORZ));
    }

    // Declared first: the view's windows go before the frame.
    std::unique_ptr<HostWindow> frame_;
    DiffView view_;
    EventLog log_;
};

// Each scroll of one tree reaches the other once; the end of a drag leaves
// the other where it is.
TEST_F(InputTest, ScrollingOneTreeScrollsTheOther) {
    struct Step {
        bool source;
        UINT message;
        WPARAM wParam;
        const char* positions;  // vertical,horizontal of source, then change
    };
    const Step steps[] = {
        {true, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), "3,0 3,0"},
        {false, WM_VSCROLL, SB_LINEDOWN, "4,0 4,0"},
        {true, WM_VSCROLL, SB_ENDSCROLL, "4,0 4,0"},
        {false, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), "7,0 7,0"},
        {true, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), "4,0 4,0"},
        {false, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), "4,20 4,20"},
        {false, WM_HSCROLL, SB_ENDSCROLL, "4,20 4,20"},
        {true, WM_VSCROLL, SB_TOP, "0,20 0,20"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.positions);
        Tree(step.source).SendInput(step.message, step.wParam, 0);
        EXPECT_EQ(Positions(), step.positions);
        EXPECT_FALSE(DiffTreeCtrl::scrollGuard());
    }
    EXPECT_TRUE(log_.events.empty());
}

TEST_F(InputTest, AClickSelectsTheRowsNodeAndIsHeardOnce) {
    struct Case {
        bool source;
        UINT down;
        UINT up;
        const char* row;
        const char* selected;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {true, WM_LBUTTONDOWN, WM_LBUTTONUP, "RpLockRequest", "RpLockRequest", {"down"}},
        {false, WM_RBUTTONDOWN, WM_RBUTTONUP, "RpCrashSignal", "RpCrashSignal", {"menu change"}},
        {true, WM_RBUTTONDOWN, WM_RBUTTONUP, "RpLockRequest", "RpLockRequest", {"menu source"}},
        {false, WM_LBUTTONDBLCLK, WM_LBUTTONUP, "RpCrashSignal", "RpLockRequest", {"double"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        log_.events.clear();
        DiffTreeNode& node = Node(c.row);
        Tree(c.source).SelectCaret(c.source ? node.EnsureSourceRow() : node.EnsureChangeRow());
        Tree(c.source).PressAndRelease(c.down, c.up, LabelOf(c.source, c.source ? node.EnsureSourceRow() : node.EnsureChangeRow()));
        ASSERT_NE(view_.selection().selectedNode(), nullptr);
        EXPECT_EQ(view_.selection().selectedNode()->item().shortName(), c.selected);
        EXPECT_EQ(log_.events, c.events);
    }
    // Below the last row: nothing to select, the request is still heard.
    log_.events.clear();
    view_.changeTree()->SendInput(WM_VSCROLL, SB_BOTTOM, 0);
    view_.changeTree()->PressAndRelease(WM_RBUTTONDOWN, WM_RBUTTONUP, POINT{40, 130});
    EXPECT_EQ(view_.selection().selectedNode(), &Node("RpLockRequest"));
    EXPECT_EQ(log_.events, (std::vector<std::string>{"menu change"}));
}

// The window's own requests name the tree they came from; the keyboard's
// come that way.
TEST_F(InputTest, TheWindowsOwnInputIsHeard) {
    HostWindow& window = *view_.window();
    window.SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view_.sourceTree()->Handle()), -1);
    window.SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view_.changeTree()->Handle()), -1);
    window.SendInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    window.SendInput(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    view_.changeTree()->SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view_.changeTree()->Handle()), -1);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"menu source", "menu change", "down", "double", "menu change"}));
}

TEST_F(InputTest, ARowOpensAndClosesWithItsPair) {
    DiffTreeNode& port = Node("RpLockRequest");
    for (const bool source : {true, false}) {
        SCOPED_TRACE(source);
        const HTREEITEM own = source ? port.EnsureSourceRow() : port.EnsureChangeRow();
        const HTREEITEM paired = source ? port.EnsureChangeRow() : port.EnsureSourceRow();
        TreeView& other = Tree(!source);
        ASSERT_TRUE(Tree(source).Expand(own, TVE_COLLAPSE));
        EXPECT_EQ(other.GetItemState(paired, TVIS_EXPANDED), 0u);
        Tree(source).SelectCaret(own);
        Tree(source).SendInput(WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_NE(other.GetItemState(paired, TVIS_EXPANDED), 0u);
    }
}

// Outside a development session a key's release selects the caret row's
// node, highlighted in both trees, while the other tree's caret stays; with
// an object selected, DOWN selects the next shown node.
TEST_F(InputTest, TheKeyboardMovesTheSelectionOfThePair) {
    DiffTreeNode& port = Node("RpLockRequest");
    DiffTreeNode& reference = *port.children().front();
    view_.sourceTree()->SelectCaret(port.EnsureSourceRow());
    view_.sourceTree()->SendInput(WM_KEYDOWN, VK_DOWN, 0);
    view_.sourceTree()->SendInput(WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(view_.selection().selectedNode(), &reference);
    EXPECT_EQ(view_.sourceTree()->GetNextItem(nullptr, TVGN_CARET), reference.EnsureSourceRow());
    EXPECT_EQ(view_.changeTree()->GetNextItem(nullptr, TVGN_CARET), nullptr);
    EXPECT_NE(view_.changeTree()->GetItemState(reference.EnsureChangeRow(), TVIS_SELECTED), 0u);

    port.Select();
    DiffTreeNode* next = port.NextShownNode();
    ASSERT_NE(next, nullptr);
    view_.changeTree()->SendInput(WM_KEYDOWN, VK_DOWN, 0);
    view_.changeTree()->SendInput(WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(view_.selection().selectedNode(), next);
    EXPECT_TRUE(next->marked);
    EXPECT_FALSE(port.marked);
}

// Past what a scroll message's 16 bits carry, a key's scrolling reaches the
// other tree row for row: the end of 40,000 rows, and a row in the middle.
TEST_F(InputTest, TheOtherTreeFollowsPastTheScrollMessagesRange) {
    constexpr int kObjects = 40000;
    const std::string body = test::ManyAddedObjectsBody(kObjects);
    ASSERT_EQ(view_.DisplayDifferences(test::WriteScratchFile("input-many-rows.xml", test::ResultDocument(body))), S_OK);
    TreeView& change = Tree(false);
    TreeView& source = Tree(true);
    const int last = 4 + kObjects - change.VisibleCount();
    ASSERT_GT(last, 0x7FFF);

    change.SelectCaret(change.GetNextItem(nullptr, TVGN_ROOT));
    change.SendInput(WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(Positions(), std::to_string(last) + ",0 " + std::to_string(last) + ",0") << "pressed";
    change.SendInput(WM_KEYUP, VK_END, static_cast<LPARAM>(0xC0000001u));
    EXPECT_EQ(Positions(), std::to_string(last) + ",0 " + std::to_string(last) + ",0") << "released";

    HTREEITEM middle = source.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    for (int i = 0; i < 5000 && middle != nullptr; ++i) middle = source.GetNextItem(middle, TVGN_PREVIOUSVISIBLE);
    ASSERT_NE(middle, nullptr);
    source.SelectCaret(middle);
    source.SendInput(WM_KEYDOWN, VK_UP, 1);
    source.SendInput(WM_KEYUP, VK_UP, static_cast<LPARAM>(0xC0000001u));
    EXPECT_EQ(Positions(), std::to_string(last - 5001) + ",0 " + std::to_string(last - 5001) + ",0");
    EXPECT_EQ(source.GetItemData(source.GetNextItem(nullptr, TVGN_FIRSTVISIBLE)),
              change.GetItemData(change.GetNextItem(nullptr, TVGN_FIRSTVISIBLE)));
}

}  // namespace
}  // namespace tessel
