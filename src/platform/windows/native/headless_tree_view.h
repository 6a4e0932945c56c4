// The in-memory tree view of the native build. It copies what comctl32's
// SysTreeView32 does (as measured under Wine) for everything the product
// relies on, and adds a few accessors through which tests watch what would
// have been painted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/tree_view.h"

namespace tessel {

class HeadlessTreeView final : public TreeView {
public:
    // Wine's item height with the default font, so that tests written with
    // ItemHeight() see the same geometry on both platforms.
    static constexpr int kItemHeight = 16;
    // WS_BORDER's width, and a horizontal scroll bar's height (SM_CYHSCROLL),
    // as Wine measures them.
    static constexpr int kBorder = 1;
    static constexpr int kScrollBarHeight = 17;
    // A view made without a parent's client area to fill.
    static constexpr int kUnparentedWidth = 200;
    static constexpr int kUnparentedHeight = 160;

    // Lines scrolled per notch of the wheel (SPI_GETWHEELSCROLLLINES).
    static constexpr int kWheelLines = 3;

    // parent, if any, hears the WM_CONTEXTMENU the view passes on.
    HeadlessTreeView(int id, TreeViewObserver* observer, HostWindow* parent = nullptr);
    ~HeadlessTreeView() override;
    HeadlessTreeView(const HeadlessTreeView&) = delete;
    HeadlessTreeView& operator=(const HeadlessTreeView&) = delete;

    // The live view a handle names, or null.
    static HeadlessTreeView* FromHandle(HWND window);
    // The live view with control id whose parent window has that handle
    // (GetDlgItem), or null.
    static HeadlessTreeView* ChildOf(HWND parent, int id);

    // It stands for a created window: everything that needs one works on it.
    bool HasWindow() const override { return true; }
    int Id() const override { return id_; }
    HWND Handle() const override { return reinterpret_cast<HWND>(const_cast<HeadlessTreeView*>(this)); }
    LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PressAndRelease(UINT down, UINT up, POINT point) override;
    void SetBounds(int x, int y, int width, int height) override;
    WindowRect Bounds() const override { return bounds_; }
    int ItemHeight() const override { return kItemHeight; }
    int Indent() const override;
    int VisibleCount() const override;
    void SetImageList(const ImageList& images) override;

    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) override;
    bool SetItemData(HTREEITEM item, LPARAM data) override;
    LPARAM GetItemData(HTREEITEM item) const override;
    std::string GetItemText(HTREEITEM item) const override;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage) override;
    int GetItemImage(HTREEITEM item) const override;
    bool SetItemState(HTREEITEM item, UINT state, UINT mask) override;
    UINT GetItemState(HTREEITEM item, UINT mask) const override;

    bool Expand(HTREEITEM item, UINT action) override;
    bool SelectCaret(HTREEITEM item) override;
    bool SetFirstVisible(HTREEITEM item) override;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const override;

    bool DeleteItem(HTREEITEM item) override;
    bool DeleteAllItems() override;
    bool SortChildren(HTREEITEM parent, TreeCompareFunction compare, LPARAM caller) override;

    HTREEITEM HitTest(POINT point) const override;
    std::optional<WindowRect> ItemRect(HTREEITEM item, bool textOnly) const override;

    void SetRedraw(bool on) override;
    void Invalidate(bool erase) override;
    void Update() override;

    int GetScrollPos(int bar) const override;
    void ScrollTo(int bar, int position) override;
    void SetScrollPos(int bar, int position, bool redraw) override;
    void ShowScrollBar(int bar, bool show) override;

    // What tests can watch instead of pixels.
    bool RedrawEnabled() const { return redraw_; }
    // Something changed since the last paint.
    bool PaintPending() const { return paintPending_; }
    // Update() paints only with redraw on and something pending, asking the
    // observer about the rows as comctl32 does.
    int PaintCount() const { return paintCount_; }
    // What the observer answers for the row when it is painted: the colours
    // and fill it would be drawn with. Nothing for a row that is not there.
    std::optional<TreeCustomDraw> DrawRow(HTREEITEM row);
    // The question about the row as AskRowColours puts it: nothing for a row
    // that is not there or when the observer asks for no item notifications.
    std::optional<TreeCustomDraw> AskAboutRow(HTREEITEM row);
    int InvalidateCount() const { return invalidateCount_; }
    bool ScrollBarShown(int bar) const;
    int ImageCount() const { return imageCount_; }
    std::size_t ItemCount() const { return places_ - freePlaces_.size(); }

private:
    struct Node;

    Node* Find(HTREEITEM item) const;
    Node& Place(std::size_t place) const;
    // Gives the row's place back for a later row.
    void Free(Node& node, std::size_t place);
    // The node of a parent argument: TVI_ROOT and null mean the invisible root.
    Node* FindParent(HTREEITEM item) const;
    static HTREEITEM Handle(const Node* node);
    static bool ShowsChildren(const Node& node);
    static bool IsDescendant(const Node* node, const Node* ancestor);
    // Whether every row above the node is expanded, so that the node shows.
    bool IsShownRow(const Node& node) const;
    // The rows the node takes while it shows: its own and, expanded, those
    // below it.
    static int Rows(const Node& node);
    // The rows its siblings before it take.
    static int RowsBefore(const Node& node);
    // rows more (or fewer) below parent: its count and those of the
    // expanded rows above it change.
    void AddRows(Node* parent, int rows);
    // Sets the row's state bits, keeping the counts of rows right.
    void SetState(Node& node, UINT state);
    Node* NextVisible(const Node* node) const;
    Node* PreviousVisible(const Node* node) const;
    // The visible row after node's subtree, as if node were collapsed.
    Node* NextVisibleAfterSubtree(const Node* node) const;
    Node* FirstRow() const;
    Node* LastRow() const;
    // 1 for a top-level row.
    static int Depth(const Node& node);
    // The visible row count steps after node (before it when negative),
    // stopping at the first or last row.
    Node* StepRows(Node* node, int count) const;
    void OnLeftButton(POINT point, bool doubleClick);
    // A click gives the view the focus.
    void TakeFocus();
    void OnKeyDown(WPARAM key);
    void OnVerticalScroll(WPARAM wParam);
    void OnHorizontalScroll(WPARAM wParam);
    void OnWheel(WPARAM wParam);
    LPARAM ScreenPoint(POINT point) const;
    int VisibleRowCount() const;
    // The index among the shown rows, or -1 for a row that does not show.
    int RowIndex(const Node* node) const;
    void ScrollChildrenIntoView(const Node& node);
    // Scrolls from the first visible row, at index top, rows down.
    void ScrollDown(int top, int rows);
    // The shown row at index, or null.
    Node* RowAt(int index) const;
    int ContentWidth() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // The question of a paint about one row, before the observer answers.
    TreeCustomDraw RowQuestion(const Node& node) const;
    // True when the observer wants to be asked about each row.
    bool AskBeforePaint();
    void Paint();

    bool ExpandNode(Node& node);
    bool CollapseNode(Node& node);
    void MoveCaret(Node* node);
    void EnsureVisible(const Node& node);
    // Expands the row's collapsed ancestors, each notified; the row, or null
    // when it is not there (any more).
    Node* ShowRow(HTREEITEM item);
    void ScrollToRow(int row);
    // Keeps the first visible row within the rows after rows disappeared.
    void ClampScroll();
    void Changed();

    int id_;
    TreeViewObserver* observer_;
    HostWindow* parent_;
    std::unique_ptr<Node> root_;
    // The rows, in places that never move, made in blocks; a handle names
    // its place, so that one look reaches a row. Free places are used again.
    std::vector<std::unique_ptr<Node[]>> rowBlocks_;
    std::size_t places_ = 0;
    std::vector<std::size_t> freePlaces_;
    Node* caret_ = nullptr;
    Node* firstVisible_ = nullptr;
    // The content's horizontal offset and the bar's position, which
    // SB_THUMBTRACK and SetScrollPos set apart.
    int horizontal_ = 0;
    int horizontalBar_ = 0;
    int wheelRemainder_ = 0;
    // The view with the focus, of all in the process.
    static inline HeadlessTreeView* focused_ = nullptr;
    // A press that waited for its release took it from the queue.
    bool releaseTaken_ = false;
    WindowRect bounds_{0, 0, kUnparentedWidth, kUnparentedHeight};
    int imageCount_ = 0;
    bool hasImages_ = false;
    bool redraw_ = true;
    bool paintPending_ = true;
    int paintCount_ = 0;
    int invalidateCount_ = 0;
    bool verticalBarShown_ = false;
    bool horizontalBarShown_ = false;
};

}  // namespace tessel
