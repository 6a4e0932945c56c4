// What only the in-memory view can show: its paint bookkeeping, handles that
// are never reused, stale handles, and trees deeper than any call stack.
#include <gtest/gtest.h>

#include <set>

#include "platform/native/headless_tree_view.h"
#include "platform/host_window.h"

namespace tessel {
namespace {

// Runs an in-memory tree view with no window behind it and checks its bookkeeping through counters
// and handles. Painting is tested by switching redraw off and on around changes and watching when
// Update raises the paint count. Handles are tested by deleting rows and then passing the old
// values back in. The fixture's view has no observer, so the tests learn what happened from the
// view's own queries.
class HeadlessTreeViewTest : public testing::Test {
protected:
    HeadlessTreeView view_{7, nullptr};
};

TEST_F(HeadlessTreeViewTest, IsWhatCreateMakesNatively) {
    std::unique_ptr<HostWindow> host = HostWindow::Create();
    ASSERT_NE(host, nullptr);
    std::unique_ptr<TreeView> view = TreeView::Create(*host, 3, nullptr);
    ASSERT_NE(dynamic_cast<HeadlessTreeView*>(view.get()), nullptr);
    EXPECT_TRUE(view->HasWindow());
}

TEST_F(HeadlessTreeViewTest, PaintsOnUpdateOnlyWithRedrawOnAndSomethingPending) {
    // Flushes whatever a new view has pending, so that initial is a settled baseline and the
    // counts below don't depend on construction.
    view_.Update();
    const int initial = view_.PaintCount();
    EXPECT_FALSE(view_.PaintPending());
    view_.Update();
    EXPECT_EQ(view_.PaintCount(), initial);

    view_.SetRedraw(false);
    EXPECT_FALSE(view_.RedrawEnabled());
    view_.InsertItem("a", TVI_ROOT, TVI_LAST);
    view_.Invalidate(true);
    // The insertion above is not counted here, just the explicit Invalidate.
    EXPECT_EQ(view_.InvalidateCount(), 1);
    view_.Update();
    EXPECT_EQ(view_.PaintCount(), initial);
    EXPECT_TRUE(view_.PaintPending());

    view_.SetRedraw(true);
    view_.Update();
    EXPECT_EQ(view_.PaintCount(), initial + 1);
    EXPECT_FALSE(view_.PaintPending());

    // Switching redraw off and on leaves a paint pending although no row changed in between.
    view_.SetRedraw(false);
    view_.SetRedraw(true);
    EXPECT_TRUE(view_.PaintPending());
}

TEST_F(HeadlessTreeViewTest, RecordsTheScrollBarsShown) {
    EXPECT_FALSE(view_.ScrollBarShown(SB_VERT));
    EXPECT_FALSE(view_.ScrollBarShown(SB_HORZ));
    view_.ShowScrollBar(SB_HORZ, true);
    EXPECT_FALSE(view_.ScrollBarShown(SB_VERT));
    EXPECT_TRUE(view_.ScrollBarShown(SB_HORZ));
}

TEST_F(HeadlessTreeViewTest, NeverHandsOutAHandleTwice) {
    // Seeded with the special values, so a row handle equal to one of them fails its insert below.
    std::set<HTREEITEM> seen{TVI_ROOT, TVI_FIRST, TVI_LAST, nullptr};
    for (int round = 0; round < 50; ++round) {
        HTREEITEM a = view_.InsertItem("a", TVI_ROOT, TVI_LAST);
        HTREEITEM b = view_.InsertItem("b", a, TVI_LAST);
        EXPECT_TRUE(seen.insert(a).second);
        EXPECT_TRUE(seen.insert(b).second);
        // Both branches free the two rows of the round, since deleting a takes b with it; the next
        // round then inserts into an emptied view.
        if (round % 2 == 0) view_.DeleteItem(a); else view_.DeleteAllItems();
    }
}

TEST_F(HeadlessTreeViewTest, RefusesStaleHandles) {
    HTREEITEM a = view_.InsertItem("a", TVI_ROOT, TVI_LAST);
    HTREEITEM b = view_.InsertItem("b", a, TVI_LAST);
    ASSERT_TRUE(view_.DeleteItem(a));
    EXPECT_EQ(view_.ItemCount(), 0u);
    EXPECT_FALSE(view_.DeleteItem(b));
    EXPECT_FALSE(view_.Expand(a, TVE_EXPAND));
    EXPECT_FALSE(view_.SelectCaret(b));
    EXPECT_FALSE(view_.SetItemState(a, TVIS_BOLD, TVIS_BOLD));
    EXPECT_FALSE(view_.SetItemData(a, 1));
    EXPECT_EQ(view_.GetItemText(a), "");
    EXPECT_EQ(view_.GetItemImage(a), -1);
    EXPECT_EQ(view_.GetNextItem(a, TVGN_NEXT), nullptr);
    // A stale parent refuses the new row instead of letting it fall back to the top level.
    EXPECT_EQ(view_.InsertItem("c", b, TVI_LAST), nullptr);
    // A new row takes a freed place; the old handles stay refused, and so
    // does anything that is no handle.
    const HTREEITEM c = view_.InsertItem("c", TVI_ROOT, TVI_LAST);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(view_.GetItemText(c), "c");
    EXPECT_EQ(view_.GetItemText(a), "");
    EXPECT_EQ(view_.GetItemText(b), "");
    for (const std::uintptr_t junk : {std::uintptr_t{1}, std::uintptr_t{0x10008}, ~std::uintptr_t{0} << 4})
        EXPECT_EQ(view_.GetItemText(reinterpret_cast<HTREEITEM>(junk)), "");
}

TEST_F(HeadlessTreeViewTest, HandlesATreeDeeperThanTheStack) {
    constexpr int kDepth = 10000;
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM deepest = nullptr;
    for (int i = 0; i < kDepth; ++i) {
        deepest = view_.InsertItem("d", parent, TVI_LAST);
        ASSERT_NE(deepest, nullptr);
        parent = deepest;
    }
    view_.InsertItem("after", TVI_ROOT, TVI_LAST);
    ASSERT_TRUE(view_.SelectCaret(deepest));
    // Selecting opened the whole chain, so the next visible row is found by climbing from the
    // deepest row to the top and taking the sibling there, "after".
    EXPECT_EQ(view_.GetNextItem(deepest, TVGN_NEXTVISIBLE), view_.GetNextItem(view_.GetNextItem(nullptr, TVGN_ROOT), TVGN_NEXT));
    view_.ScrollTo(SB_HORZ, 1000);
    EXPECT_EQ(view_.GetScrollPos(SB_HORZ), 1000);
    view_.ScrollTo(SB_VERT, kDepth);
    // The chain and "after" make 10001 shown rows, so the last page starts at 10001 less the page.
    EXPECT_EQ(view_.GetScrollPos(SB_VERT), kDepth + 1 - view_.VisibleCount());

    ASSERT_TRUE(view_.DeleteItem(view_.GetNextItem(nullptr, TVGN_ROOT)));
    EXPECT_EQ(view_.ItemCount(), 1u);
    // The caret went with the chain, so it passes to the next sibling, which is now the first row.
    EXPECT_EQ(view_.GetNextItem(nullptr, TVGN_CARET), view_.GetNextItem(nullptr, TVGN_ROOT));
}

}  // namespace
}  // namespace tessel
