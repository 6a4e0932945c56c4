// Natively someone else's tree view is a headless view of the process: the
// wrapper hands it every call, and the view answers as the window would.
#include "platform/windows/native/headless_tree_view.h"

namespace tessel {
namespace {

// Lets code that did not create a tree view drive it through the TreeView interface. AttachChild
// looks the view up by parent handle and control id and wraps it; calls then land on that one
// view, so rows, caret, scroll position and observer are shared with its owner. AskRowColours goes
// the other way, from any TreeView's handle back to the headless view. The wrapper borrows the
// view, which must outlive it.
class AttachedTreeView final : public TreeView {
public:
    explicit AttachedTreeView(TreeView& view) : view_(view) {}

    bool HasWindow() const override { return view_.HasWindow(); }
    int Id() const override { return view_.Id(); }
    HWND Handle() const override { return view_.Handle(); }
    // The view opens the InputScope and asks its own observer first, so input sent here can run
    // the owner's handlers before it returns.
    LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) override {
        return view_.SendInput(message, wParam, lParam);
    }
    // The view's own processing is what comctl32's class would do.
    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) override {
        return view_.DefaultProcessing(message, wParam, lParam);
    }
    void PressAndRelease(UINT down, UINT up, POINT point) override { view_.PressAndRelease(down, up, point); }
    void SetBounds(int x, int y, int width, int height) override { view_.SetBounds(x, y, width, height); }
    WindowRect Bounds() const override { return view_.Bounds(); }
    int ItemHeight() const override { return view_.ItemHeight(); }
    int Indent() const override { return view_.Indent(); }
    int VisibleCount() const override { return view_.VisibleCount(); }
    void SetImageList(const ImageList& images) override { view_.SetImageList(images); }

    // Row handles are the view's own, so one obtained here also works on the view directly, and
    // goes stale when either side deletes the row.
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) override {
        return view_.InsertItem(text, parent, after);
    }
    bool SetItemData(HTREEITEM item, LPARAM data) override { return view_.SetItemData(item, data); }
    LPARAM GetItemData(HTREEITEM item) const override { return view_.GetItemData(item); }
    std::string GetItemText(HTREEITEM item) const override { return view_.GetItemText(item); }
    bool SetItemImage(HTREEITEM item, int image, int selectedImage) override {
        return view_.SetItemImage(item, image, selectedImage);
    }
    int GetItemImage(HTREEITEM item) const override { return view_.GetItemImage(item); }
    bool SetItemState(HTREEITEM item, UINT state, UINT mask) override { return view_.SetItemState(item, state, mask); }
    UINT GetItemState(HTREEITEM item, UINT mask) const override { return view_.GetItemState(item, mask); }

    bool Expand(HTREEITEM item, UINT action) override { return view_.Expand(item, action); }
    bool SelectCaret(HTREEITEM item) override { return view_.SelectCaret(item); }
    bool SetFirstVisible(HTREEITEM item) override { return view_.SetFirstVisible(item); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const override { return view_.GetNextItem(item, code); }

    // A null item or TVI_ROOT empties the whole view.
    bool DeleteItem(HTREEITEM item) override { return view_.DeleteItem(item); }
    bool DeleteAllItems() override { return view_.DeleteAllItems(); }
    bool SortChildren(HTREEITEM parent, TreeCompareFunction compare, LPARAM caller) override {
        return view_.SortChildren(parent, compare, caller);
    }

    HTREEITEM HitTest(POINT point) const override { return view_.HitTest(point); }
    // Empty for a row under a collapsed one. A second-level row "abc", without images or
    // horizontal scroll, has its text at x = 2 * 19 = 38, 4 + 3 * 6 = 22 wide.
    std::optional<WindowRect> ItemRect(HTREEITEM item, bool textOnly) const override {
        return view_.ItemRect(item, textOnly);
    }

    void SetRedraw(bool on) override { view_.SetRedraw(on); }
    void Invalidate(bool erase) override { view_.Invalidate(erase); }
    void Update() override { view_.Update(); }

    int GetScrollPos(int bar) const override { return view_.GetScrollPos(bar); }
    void ScrollTo(int bar, int position) override { view_.ScrollTo(bar, position); }
    // Moves just the horizontal bar's position and leaves the content where it is; ScrollTo moves
    // the rows.
    void SetScrollPos(int bar, int position, bool redraw) override { view_.SetScrollPos(bar, position, redraw); }
    void ShowScrollBar(int bar, bool show) override { view_.ShowScrollBar(bar, show); }

private:
    TreeView& view_;
};

}  // namespace

// Null when the parent is null or no live view matches both. Each call makes a new wrapper, and
// destroying it leaves the view alive.
std::unique_ptr<TreeView> TreeView::AttachChild(HWND parent, int id) {
    HeadlessTreeView* view = HeadlessTreeView::ChildOf(parent, id);
    if (view == nullptr) return nullptr;
    return std::make_unique<AttachedTreeView>(*view);
}

// Going through the handle serves a wrapper and a headless view alike, and gives non-const access
// for asking the observer. Empty also when the row is gone or the observer does not request
// per-row drawing.
std::optional<TreeCustomDraw> AskRowColours(const TreeView& view, HTREEITEM row) {
    HeadlessTreeView* headless = HeadlessTreeView::FromHandle(view.Handle());
    if (headless == nullptr) return std::nullopt;
    return headless->AskAboutRow(row);
}

}  // namespace tessel
