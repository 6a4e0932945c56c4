// Someone else's windows, taken by handle as a host takes a control's: the
// tree view found among a window's children by id, and the window itself.
// What goes through the wrappers reaches the views' makers as if sent by the
// system, and nothing of the windows goes with the wrappers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/windows/host_window.h"
#include "platform/windows/system_colours.h"
#include "platform/windows/tree_view.h"

namespace tessel {
namespace {

constexpr int kViewId = 201;
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kYellow = 0x0000FFFF;

// The maker of the view: it paints every row red on yellow when asked about
// rows at all, and keeps the input it hears from the view's own processing.
class Maker final : public TreeViewObserver, public HostWindowObserver {
public:
    void OnItemExpanded(TreeView&, HTREEITEM, UINT) override {}
    LRESULT OnCustomDraw(TreeView&, TreeCustomDraw& draw) override {
        if (draw.stage == CDDS_PREPAINT) return wantsRows ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        asked.push_back({draw.textColour, draw.backgroundColour});
        draw.textColour = kRed;
        draw.backgroundColour = kYellow;
        return CDRF_DODEFAULT;
    }
    LRESULT OnInput(TreeView&, UINT message, WPARAM, LPARAM) override {
        inputs.push_back(message);
        return 0;
    }
    void OnSize() override { ++sizes; }

    bool wantsRows = true;
    std::vector<std::pair<COLORREF, COLORREF>> asked;
    std::vector<UINT> inputs;
    int sizes = 0;
};

class AttachedViewTest : public testing::Test {
protected:
    void SetUp() override {
        parent_ = HostWindow::Create();
        if (!parent_) GTEST_SKIP() << "no display";
        parent_->SetObserver(&maker_);
        view_ = TreeView::Create(*parent_, kViewId, &maker_);
        ASSERT_TRUE(view_);
        row_ = view_->InsertItem("first", TVI_ROOT, TVI_LAST);
        ASSERT_NE(row_, nullptr);
    }
    void TearDown() override {
        if (parent_) parent_->SetObserver(nullptr);
    }

    Maker maker_;
    std::unique_ptr<HostWindow> parent_;
    std::unique_ptr<TreeView> view_;
    HTREEITEM row_ = nullptr;
};

TEST_F(AttachedViewTest, TheChildIsFoundByItsIdAndReadAsItsMakerLeftIt) {
    std::unique_ptr<TreeView> attached = TreeView::AttachChild(parent_->Handle(), kViewId);
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->Handle(), view_->Handle());
    EXPECT_EQ(attached->Id(), kViewId);
    EXPECT_EQ(attached->GetNextItem(nullptr, TVGN_ROOT), row_);
    EXPECT_EQ(attached->GetItemText(row_), "first");
    EXPECT_EQ(attached->Bounds(), view_->Bounds());

    EXPECT_FALSE(TreeView::AttachChild(parent_->Handle(), kViewId + 1));
    EXPECT_FALSE(TreeView::AttachChild(nullptr, kViewId));
}

TEST_F(AttachedViewTest, TheWindowStaysWhenTheWrapperGoes) {
    TreeView::AttachChild(parent_->Handle(), kViewId).reset();
    EXPECT_EQ(view_->GetItemText(row_), "first");
    EXPECT_TRUE(view_->InsertItem("second", TVI_ROOT, TVI_LAST));
    EXPECT_TRUE(TreeView::AttachChild(parent_->Handle(), kViewId));
}

TEST_F(AttachedViewTest, InputThroughTheWrapperReachesTheMakerFirst) {
    std::unique_ptr<TreeView> attached = TreeView::AttachChild(parent_->Handle(), kViewId);
    ASSERT_TRUE(attached);
    attached->SendInput(WM_KEYUP, VK_DOWN, 0);
    const std::optional<WindowRect> text = attached->ItemRect(row_, true);
    ASSERT_TRUE(text);
    attached->PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{text->x + 2, text->y + text->height / 2});
    EXPECT_EQ(maker_.inputs, (std::vector<UINT>{WM_KEYUP, WM_LBUTTONDOWN}));
}

TEST_F(AttachedViewTest, RowColoursAreAskedAsThePaintingAsksThem) {
    std::unique_ptr<TreeView> attached = TreeView::AttachChild(parent_->Handle(), kViewId);
    ASSERT_TRUE(attached);
    const std::optional<TreeCustomDraw> draw = AskRowColours(*attached, row_);
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->stage, static_cast<DWORD>(CDDS_ITEMPREPAINT));
    EXPECT_EQ(draw->treeId, kViewId);
    EXPECT_EQ(draw->row, row_);
    EXPECT_EQ(draw->textColour, kRed);
    EXPECT_EQ(draw->backgroundColour, kYellow);
    // The question starts from the colours the view would paint in.
    ASSERT_EQ(maker_.asked.size(), 1u);
    EXPECT_EQ(maker_.asked[0], std::pair(SystemColour(COLOR_WINDOWTEXT), SystemColour(COLOR_WINDOW)));

    maker_.wantsRows = false;
    EXPECT_FALSE(AskRowColours(*attached, row_));
    maker_.wantsRows = true;
    view_->DeleteItem(row_);
    EXPECT_FALSE(AskRowColours(*attached, row_));
    EXPECT_EQ(maker_.asked.size(), 1u);
}

TEST_F(AttachedViewTest, AWindowMovedThroughItsWrapperTellsItsMaker) {
    std::unique_ptr<HostWindow> attached = HostWindow::Attach(parent_->Handle());
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->Handle(), parent_->Handle());
    // The maker keeps listening, whatever the wrapper is told.
    attached->SetObserver(nullptr);
    ASSERT_TRUE(attached->SetBounds({0, 0, 321, 123}));
    EXPECT_EQ(maker_.sizes, 1);
    EXPECT_EQ(attached->ClientRect(), parent_->ClientRect());
    attached.reset();
    EXPECT_TRUE(parent_->ClientRect());
    EXPECT_FALSE(HostWindow::Attach(nullptr));
}

}  // namespace
}  // namespace tessel
