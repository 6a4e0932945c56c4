// Input to the control's trees by virtual-key code, row handle and value, as
// the script host and the terminal viewer give it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cli/hosting/script_target.h"
#include "cli/hosting/tree_input.h"
#include "platform/automation/bstr.h"

namespace tessel {
namespace {

using cli::RowClick;

// Sends clicks, keys, wheel turns and scrolling to the source tree and checks that the change tree
// follows. SetUp hosts a control in a small direct site, wraps the site in a script target and
// loads the sample result, so the tests reach both trees through target_. Each tree has its own
// row handles, so ShownRow finds matching rows by their position.
class TreeInputTest : public testing::Test {
protected:
    void SetUp() override {
        // A page of a few rows, well short of the sample's.
        std::unique_ptr<cli::DirectSite> site = cli::DirectSite::Create(600, 150);
        ASSERT_TRUE(site);
        // Taken before the move below, which leaves site empty; the target then keeps the control
        // alive.
        ZTesselWnd& control = site->control();
        target_ = cli::MakeDirectTarget(std::move(site));
        ASSERT_TRUE(target_);
        const Bstr name(std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml");
        ASSERT_EQ(control.DisplayDifferences(name.Get()), S_OK);
    }

    TreeView& Source() { return target_->SourceTree(); }
    TreeView& Change() { return target_->ChangeTree(); }
    static HTREEITEM ShownRow(const TreeView& tree, int index) {
        HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT);
        // TVGN_NEXTVISIBLE steps over rows under closed parents but not over rows scrolled off the
        // page. Index 0 is the root, and an index past the last row gives null.
        for (; index > 0 && row != nullptr; --index) row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
        return row;
    }
    static bool Has(const TreeView& tree, HTREEITEM row, UINT state) { return tree.GetItemState(row, state) != 0; }

    std::unique_ptr<cli::ScriptTarget> target_;
};

TEST_F(TreeInputTest, AClickSelectsTheRowInBothTreesAndDownMovesTheCaretOn) {
    ASSERT_TRUE(cli::ClickRow(Source(), RowClick::kLeft, ShownRow(Source(), 1)));
    EXPECT_TRUE(Has(Source(), ShownRow(Source(), 1), TVIS_SELECTED));
    EXPECT_TRUE(Has(Change(), ShownRow(Change(), 1), TVIS_SELECTED));
    cli::PressKey(Source(), VK_DOWN);
    EXPECT_EQ(Source().GetNextItem(nullptr, TVGN_CARET), ShownRow(Source(), 2));
}

TEST_F(TreeInputTest, TheExpandButtonClosesAnOpenRowInBothTrees) {
    const HTREEITEM source = ShownRow(Source(), 0);
    ASSERT_TRUE(Has(Source(), source, TVIS_EXPANDED));
    ASSERT_TRUE(cli::ClickRow(Source(), RowClick::kExpandButton, source));
    EXPECT_FALSE(Has(Source(), source, TVIS_EXPANDED));
    EXPECT_FALSE(Has(Change(), ShownRow(Change(), 0), TVIS_EXPANDED));
    // The root is the only top-level row, so once it is closed no second row is shown.
    EXPECT_EQ(ShownRow(Source(), 1), nullptr);
}

TEST_F(TreeInputTest, ARowOffThePageIsNotClicked) {
    // The position counts rows: 2 puts the third row at the top and leaves row 0 above the page.
    cli::ScrollTo(Source(), SB_VERT, 2);
    EXPECT_EQ(Source().GetNextItem(nullptr, TVGN_FIRSTVISIBLE), ShownRow(Source(), 2));
    EXPECT_EQ(Change().GetNextItem(nullptr, TVGN_FIRSTVISIBLE), ShownRow(Change(), 2));
    EXPECT_FALSE(cli::ClickRow(Source(), RowClick::kLeft, ShownRow(Source(), 0)));
    EXPECT_FALSE(Has(Source(), ShownRow(Source(), 0), TVIS_SELECTED));
}

TEST_F(TreeInputTest, TheWheelScrollsBothTreesAndBack) {
    // A negative delta turns the wheel towards the user, which scrolls down.
    cli::TurnWheel(Source(), -WHEEL_DELTA);
    EXPECT_GT(Source().GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(Change().GetScrollPos(SB_VERT), Source().GetScrollPos(SB_VERT));
    cli::TurnWheel(Source(), WHEEL_DELTA);
    EXPECT_EQ(Source().GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(Change().GetScrollPos(SB_VERT), 0);
}

TEST_F(TreeInputTest, ARightClickBelowTheRowsNeedsAnEmptyPlaceOnThePage) {
    // The rows fill the page.
    EXPECT_FALSE(cli::RightClickBelowRows(Source()));
    // Closing the root leaves a single row, with empty space below it.
    ASSERT_TRUE(cli::ClickRow(Source(), RowClick::kExpandButton, ShownRow(Source(), 0)));
    EXPECT_TRUE(cli::RightClickBelowRows(Source()));
}

TEST_F(TreeInputTest, ARowsDepthCountsItsLevels) {
    EXPECT_EQ(cli::RowDepth(Source(), ShownRow(Source(), 0)), 1);
    EXPECT_EQ(cli::RowDepth(Source(), ShownRow(Source(), 1)), 2);
}

}  // namespace
}  // namespace tessel
