// What only the in-memory view can show: its paint bookkeeping, handles that
// are never reused, stale handles, trees deeper than any call stack, and the
// rows it counts to answer by index what a walk of the shown rows answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "platform/windows/native/headless_tree_view.h"
#include "platform/windows/host_window.h"

namespace tessel {
namespace {

// Drives the in-memory tree view directly, with a fresh view for each test. The smaller tests pin
// down painting, scroll bars, refused handles and very deep nesting. The largest makes 2000 seeded
// random changes and, after each one, has ExpectIndexesOfTheWalk compare the view's index-based
// answers with the rows that WalkShownRows collects one by one. A count that drifts is thus caught
// at the step that upset it.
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
    // Flushes whatever paint a new view may start with, so the later counts can be compared with
    // this one.
    view_.Update();
    const int initial = view_.PaintCount();
    EXPECT_FALSE(view_.PaintPending());
    view_.Update();
    EXPECT_EQ(view_.PaintCount(), initial);

    view_.SetRedraw(false);
    EXPECT_FALSE(view_.RedrawEnabled());
    view_.InsertItem("a", TVI_ROOT, TVI_LAST);
    view_.Invalidate(true);
    EXPECT_EQ(view_.InvalidateCount(), 1);
    // With redraw off, Update paints nothing but must keep the request, or the change made
    // meanwhile would never be drawn.
    view_.Update();
    EXPECT_EQ(view_.PaintCount(), initial);
    EXPECT_TRUE(view_.PaintPending());

    view_.SetRedraw(true);
    view_.Update();
    EXPECT_EQ(view_.PaintCount(), initial + 1);
    EXPECT_FALSE(view_.PaintPending());

    // Switching redraw off and on again asks for a paint by itself, with no change in between.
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
    // Starts with the predefined handles and null, so handing out one of those counts as a repeat
    // too.
    std::set<HTREEITEM> seen{TVI_ROOT, TVI_FIRST, TVI_LAST, nullptr};
    for (int round = 0; round < 50; ++round) {
        HTREEITEM a = view_.InsertItem("a", TVI_ROOT, TVI_LAST);
        HTREEITEM b = view_.InsertItem("b", a, TVI_LAST);
        EXPECT_TRUE(seen.insert(a).second);
        EXPECT_TRUE(seen.insert(b).second);
        // Alternates between deleting one row with its child and emptying the whole view, as
        // neither may bring old handles back into use.
        if (round % 2 == 0) view_.DeleteItem(a); else view_.DeleteAllItems();
    }
}

TEST_F(HeadlessTreeViewTest, RefusesStaleHandles) {
    HTREEITEM a = view_.InsertItem("a", TVI_ROOT, TVI_LAST);
    HTREEITEM b = view_.InsertItem("b", a, TVI_LAST);
    ASSERT_TRUE(view_.DeleteItem(a));
    EXPECT_EQ(view_.ItemCount(), 0u);
    // Deleting a took its child b along, so b is already stale here.
    EXPECT_FALSE(view_.DeleteItem(b));
    EXPECT_FALSE(view_.Expand(a, TVE_EXPAND));
    EXPECT_FALSE(view_.SelectCaret(b));
    EXPECT_FALSE(view_.SetItemState(a, TVIS_BOLD, TVIS_BOLD));
    EXPECT_FALSE(view_.SetItemData(a, 1));
    EXPECT_EQ(view_.GetItemText(a), "");
    EXPECT_EQ(view_.GetItemImage(a), -1);
    EXPECT_EQ(view_.GetNextItem(a, TVGN_NEXT), nullptr);
    EXPECT_EQ(view_.InsertItem("c", b, TVI_LAST), nullptr);
    // A new row takes a freed place; the old handles stay refused, and so
    // does anything that is no handle.
    const HTREEITEM c = view_.InsertItem("c", TVI_ROOT, TVI_LAST);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(view_.GetItemText(c), "c");
    EXPECT_EQ(view_.GetItemText(a), "");
    EXPECT_EQ(view_.GetItemText(b), "");
    // Integers that were never handles must be answered like stale ones, with an empty text.
    for (const std::uintptr_t junk : {std::uintptr_t{1}, std::uintptr_t{0x10008}, ~std::uintptr_t{0} << 4})
        EXPECT_EQ(view_.GetItemText(reinterpret_cast<HTREEITEM>(junk)), "");
}

// Inserting, selecting, walking, scrolling and deleting must all cope with 10000 nested levels,
// where one call per level could exhaust the stack.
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
    // The deepest row has no child and no sibling, so the next shown row is found by climbing all
    // the way up to the first root's sibling.
    EXPECT_EQ(view_.GetNextItem(deepest, TVGN_NEXTVISIBLE), view_.GetNextItem(view_.GetNextItem(nullptr, TVGN_ROOT), TVGN_NEXT));
    view_.ScrollTo(SB_HORZ, 1000);
    EXPECT_EQ(view_.GetScrollPos(SB_HORZ), 1000);
    view_.ScrollTo(SB_VERT, kDepth);
    // Selecting the deepest row opened all its ancestors, so 10000 nested rows and "after" are
    // shown. The last page starts at 10001 less the rows that fit, and the larger position asked
    // for is cut back to that.
    EXPECT_EQ(view_.GetScrollPos(SB_VERT), kDepth + 1 - view_.VisibleCount());

    // Removes the whole chain, caret included; the caret must move to the one row left.
    ASSERT_TRUE(view_.DeleteItem(view_.GetNextItem(nullptr, TVGN_ROOT)));
    EXPECT_EQ(view_.ItemCount(), 1u);
    EXPECT_EQ(view_.GetNextItem(nullptr, TVGN_CARET), view_.GetNextItem(nullptr, TVGN_ROOT));
}

// The rows shown, walked one by one as comctl32 defines them.
std::vector<HTREEITEM> WalkShownRows(const TreeView& view) {
    std::vector<HTREEITEM> rows;
    for (HTREEITEM row = view.GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
         row = view.GetNextItem(row, TVGN_NEXTVISIBLE))
        rows.push_back(row);
    return rows;
}

// Every answer that rests on a row's index agrees with the walk: the scroll
// position is the first visible row's place in it, each shown row sits at
// its place on the page and is hit there, and a row that does not show has
// no place at all.
void ExpectIndexesOfTheWalk(const TreeView& view, const std::vector<HTREEITEM>& rows) {
    const std::vector<HTREEITEM> shown = WalkShownRows(view);
    const int top = view.GetScrollPos(SB_VERT);
    const int height = view.ItemHeight();
    // With no rows the position must be 0, and there is no first visible row to look up.
    if (shown.empty()) {
        EXPECT_EQ(top, 0);
        return;
    }
    // Must stop the function on failure, since top is used as an index right below.
    ASSERT_LT(top, static_cast<int>(shown.size()));
    EXPECT_EQ(shown[static_cast<std::size_t>(top)], view.GetNextItem(nullptr, TVGN_FIRSTVISIBLE));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Negative for rows above the page: with top at 3, row 1 has onPage -2 and its rectangle
        // starts two row heights above the page.
        const int onPage = static_cast<int>(i) - top;
        const std::optional<WindowRect> rect = view.ItemRect(shown[i], false);
        ASSERT_TRUE(rect.has_value()) << "row " << i;
        EXPECT_EQ(rect->y, onPage * height) << "row " << i;
        // Only rows on the page can be hit; the point tested is the vertical middle of the row.
        if (onPage >= 0 && onPage < view.VisibleCount()) {
            EXPECT_EQ(view.HitTest(POINT{1, onPage * height + height / 2}), shown[i]) << "row " << i;
        }
    }
    for (HTREEITEM row : rows) {
        if (std::find(shown.begin(), shown.end(), row) == shown.end()) {
            EXPECT_FALSE(view.ItemRect(row, false).has_value());
        }
    }
}

// Sorts ascending by item data. It compares instead of subtracting, as the difference of two
// LPARAMs need not fit an int.
int CompareData(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }

TEST_F(HeadlessTreeViewTest, CountsTheShownRowsThroughEveryChange) {
    // The fixed seed makes a failing sequence repeat from run to run.
    std::mt19937 random(20);
    const auto pick = [&random](std::size_t count) {
        // The count must be at least 1, because 0 - 1 would wrap round to the largest size_t.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    std::vector<HTREEITEM> rows;
    for (int step = 0; step < 2000; ++step) {
        // Below 20 rows only inserts happen, so the tree recovers from large deletions and the
        // other actions always have a row to work on.
        const std::size_t action = rows.size() < 20 ? 0 : pick(8);
        const HTREEITEM row = rows.empty() ? nullptr : rows[pick(rows.size())];
        switch (action) {
            case 0:
            case 1: {
                // Under a row or at the top, first, last or after a child.
                const HTREEITEM parent = pick(5) == 0 || row == nullptr ? TVI_ROOT : row;
                const HTREEITEM child = view_.GetNextItem(parent, TVGN_CHILD);
                // First, last or after the parent's first child, a third of the time each; a
                // parent without children gets last instead of the child.
                const HTREEITEM after = pick(3) == 0 ? TVI_FIRST : pick(2) == 0 || child == nullptr ? TVI_LAST : child;
                const HTREEITEM added = view_.InsertItem("r", parent, after);
                ASSERT_NE(added, nullptr);
                view_.SetItemData(added, static_cast<LPARAM>(pick(100)));
                rows.push_back(added);
                break;
            }
            case 2: view_.Expand(row, TVE_TOGGLE); break;
            // Sets the expanded state bit directly, a second way besides Expand by which rows come
            // to show or hide.
            case 3: view_.SetItemState(row, pick(2) == 0 ? TVIS_EXPANDED : 0, TVIS_EXPANDED); break;
            case 4: view_.SelectCaret(row); break;
            case 5: {
                // As far as the last page allows.
                const int wanted = static_cast<int>(pick(rows.size() + 10));
                view_.ScrollTo(SB_VERT, wanted);
                // The furthest position is the shown rows less one page, but not below 0: 30 shown
                // with 10 visible gives 20, so asking for 25 ends at 20.
                const int last = std::max(static_cast<int>(WalkShownRows(view_).size()) - view_.VisibleCount(), 0);
                EXPECT_EQ(view_.GetScrollPos(SB_VERT), std::min(wanted, last));
                break;
            }
            case 6: view_.SortChildren(pick(4) == 0 ? TVI_ROOT : row, CompareData, 0); break;
            case 7:
                // Only one pick in four really deletes, since a deletion may take a large subtree
                // with it.
                if (pick(4) != 0) break;
                ASSERT_TRUE(view_.DeleteItem(row));
                // A deleted row's handle names nothing any more.
                std::erase_if(rows, [this](HTREEITEM r) { return view_.GetItemImage(r) < 0; });
                break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectIndexesOfTheWalk(view_, rows)) << "after step " << step;
        // The macro above stops only on fatal failures; this also stops after a failed EXPECT, so
        // later steps do not bury the first bad one.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace tessel
