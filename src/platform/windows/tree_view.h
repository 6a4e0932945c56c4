// The tree view the two difference trees are made of, in Win32 terms: a real
// SysTreeView32 window on Windows, an in-memory view with the same behaviour
// elsewhere. Texts are UTF-8 on this side of the seam.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/com.h"
#include "platform/windows/host_window.h"
#include "platform/windows/window_messages.h"

#ifdef _WIN32
#include <commctrl.h>
#else
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)))

#define TVIS_SELECTED 0x0002
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003

#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_CARET 0x0009

#define SB_HORZ 0
#define SB_VERT 1

#define CDDS_PREPAINT 0x00000001
#define CDDS_POSTPAINT 0x00000002
#define CDDS_ITEMPREPAINT 0x00010001
#define CDDS_ITEMPOSTPAINT 0x00010002
#define CDRF_DODEFAULT 0x00000000
#define CDRF_NOTIFYITEMDRAW 0x00000020

struct POINT {
    LONG x;
    LONG y;
};
#endif

namespace tessel {

class ImageList;
class TreeView;

// A row to insert with all it shows from the start: on Windows one message
// makes it, where every further message about a new row costs Wine a search
// through all the rows of the view for its handle.
struct TreeItemToInsert {
    std::string_view text;
    HTREEITEM parent = nullptr;  // null or TVI_ROOT for the top level
    HTREEITEM after = nullptr;   // as InsertItem's; null means TVI_LAST
    LPARAM data = 0;
    int image = 0;               // also the selected image
    UINT state = 0;              // TVIS_SELECTED and TVIS_BOLD
};

// What a row shows, read at once.
struct TreeItemInfo {
    std::string text;
    int image = -1;
    UINT state = 0;  // the bits asked for
    LPARAM data = 0;
};

// The comparison of TVM_SORTCHILDRENCB: the item data of two rows and the
// caller's value; negative when the first row goes first.
using TreeCompareFunction = int (*)(LPARAM first, LPARAM second, LPARAM caller);

// One question of a painting view to its parent (NM_CUSTOMDRAW with
// NMTVCUSTOMDRAW), in the terms the parent answers in: the colours start as
// the view would paint the row and may be changed; rowFill asks for the
// row's whole rectangle to be filled with that colour before the row is
// drawn.
struct TreeCustomDraw {
    DWORD stage = 0;                // CDDS_*
    int treeId = 0;                 // the sender's id
    HTREEITEM row = nullptr;        // at the item stages
    COLORREF textColour = 0;
    COLORREF backgroundColour = 0;  // behind the label's text
    std::optional<COLORREF> rowFill;
};

// What the tree view's parent window hears from it.
class TreeViewObserver {
public:
    // A row was expanded or collapsed (action TVE_EXPAND or TVE_COLLAPSE),
    // sent after the change and only when the state changed.
    virtual void OnItemExpanded(TreeView& view, HTREEITEM item, UINT action) = 0;
    // Asked while the view paints, as comctl32 asks: once at CDDS_PREPAINT,
    // then, if that answered CDRF_NOTIFYITEMDRAW, at CDDS_ITEMPREPAINT for
    // every row that shows in the client area (a cut row at the bottom too),
    // top down. Answers a CDRF_* value.
    virtual LRESULT OnCustomDraw(TreeView& view, TreeCustomDraw& draw) = 0;
    // An input message to the view before the view processes it: one of
    // IsTreeInput's. The answer is the window procedure's; what the view
    // does by default happens only if the observer calls
    // view.DefaultProcessing, as this default answer does.
    virtual LRESULT OnInput(TreeView& view, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    ~TreeViewObserver() = default;
};

// The messages a view hands its observer first: WM_LBUTTONDOWN,
// WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_VSCROLL, WM_HSCROLL,
// WM_KEYDOWN, WM_KEYUP, WM_CHAR and WM_MOUSEWHEEL.
bool IsTreeInput(UINT message);

class TreeView {
public:
    virtual ~TreeView() = default;

    // A tree view as child id of parent over the parent's whole client area;
    // null when the window cannot be created. The style is the control's:
    // buttons, lines (at the root too), a border, a tab stop and no dragging
    // (WS_BORDER takes a pixel off each side of the client area).
    static std::unique_ptr<TreeView> Create(HostWindow& parent, int id, TreeViewObserver* observer);
    // The tree view among parent's children with control id (GetDlgItem),
    // made by someone else (the control in a DLL, say) and wrapped without
    // owning it: the window is neither destroyed nor subclassed and the
    // wrapper has no observer, so its maker hears of everything sent through
    // it, first; DefaultProcessing is the tree-view class's own. Null when
    // parent has no such child or the child is no tree view. Natively the
    // view must outlive the wrapper.
    static std::unique_ptr<TreeView> AttachChild(HWND parent, int id);

    virtual bool HasWindow() const = 0;
    virtual int Id() const = 0;
    // On Windows the real window; natively a handle unique to this view. It
    // is the wParam of the WM_CONTEXTMENU the view raises.
    virtual HWND Handle() const = 0;

    // Delivers a message as the system would (SendMessageW on Windows): the
    // observer sees the input messages first, everything else goes straight
    // to the default processing.
    virtual LRESULT SendInput(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // What the view does with a message by itself: comctl32's window
    // procedure on Windows. Natively: WM_LBUTTONDOWN (the caret to the
    // clicked label or icon; a row's button toggles it), WM_LBUTTONDBLCLK
    // (toggles the row), WM_KEYDOWN (the caret keys, LEFT and RIGHT),
    // WM_VSCROLL, WM_HSCROLL, WM_MOUSEWHEEL, WM_RBUTTONUP (raises
    // WM_CONTEXTMENU at the view), WM_CONTEXTMENU (handed to the parent
    // window as it came).
    virtual LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // A mouse button pressed and released at a client point, as a mouse
    // does: the release (up) is queued before the press (down) is delivered,
    // so that a press that waits for its release finds it, and whatever the
    // pair raises has been handled when this returns.
    virtual void PressAndRelease(UINT down, UINT up, POINT point) = 0;

    // The window's rectangle in the parent's client coordinates, border
    // included; a negative size counts as 0.
    virtual void SetBounds(int x, int y, int width, int height) = 0;
    virtual WindowRect Bounds() const = 0;
    // Pixels per row: hit testing and paging follow from it.
    virtual int ItemHeight() const = 0;
    // Pixels a level of rows is indented by (TVM_GETINDENT); a row's expand
    // button sits in the last indent before its image.
    virtual int Indent() const = 0;
    // The rows that fit completely into the client area (TVM_GETVISIBLECOUNT),
    // which a shown horizontal scroll bar makes lower.
    virtual int VisibleCount() const = 0;

    // The list is not copied: it must outlive the view.
    virtual void SetImageList(const ImageList& images) = 0;

    // Inserts a row with image 0 and no state; null on failure. after is
    // TVI_FIRST, TVI_LAST or a child of parent; any other row means TVI_LAST.
    virtual HTREEITEM InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) = 0;
    // InsertItem with the row's item data, image and state set; on Windows
    // in the one message that inserts the row.
    virtual HTREEITEM InsertItemWith(const TreeItemToInsert& item);
    virtual bool SetItemData(HTREEITEM item, LPARAM data) = 0;
    virtual LPARAM GetItemData(HTREEITEM item) const = 0;
    virtual std::string GetItemText(HTREEITEM item) const = 0;
    virtual bool SetItemImage(HTREEITEM item, int image, int selectedImage) = 0;
    virtual int GetItemImage(HTREEITEM item) const = 0;
    // Sets the bits blindly as TVM_SETITEM does: TVIS_SELECTED does not move
    // the caret, TVIS_EXPANDED shows or hides the children without notifying.
    virtual bool SetItemState(HTREEITEM item, UINT state, UINT mask) = 0;
    virtual UINT GetItemState(HTREEITEM item, UINT mask) const = 0;
    // Text, image, the state bits under stateMask and the item data, as the
    // four reads answer them; on Windows in one message.
    virtual TreeItemInfo GetItemInfo(HTREEITEM item, UINT stateMask) const;

    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; notifies the observer when the
    // state changed. As comctl32: false for a row without children (its state
    // stays as it is) and for collapsing a collapsed row, true for expanding an
    // expanded one, which changes nothing (as on Windows; Wine's comctl32
    // would scroll). Collapsing an ancestor of the caret moves the caret to it.
    virtual bool Expand(HTREEITEM item, UINT action) = 0;
    // Makes the row the caret (focus) row with TVIS_SELECTED, taking the bit
    // from the previous caret row; null clears the caret. Collapsed ancestors
    // are expanded (innermost first, each notified) and the row scrolled into
    // view.
    virtual bool SelectCaret(HTREEITEM item) = 0;
    // Scrolls so that the row is the first visible one (TVM_SELECTITEM with
    // TVGN_FIRSTVISIBLE), or as near the top as the rows allow: the last
    // page stays full. Collapsed ancestors are expanded first, as for the
    // caret. No limit on the position, unlike a scroll message's 16 bits.
    virtual bool SetFirstVisible(HTREEITEM item) = 0;
    // TVGN_ROOT, TVGN_CHILD, TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT, TVGN_CARET,
    // TVGN_FIRSTVISIBLE, TVGN_NEXTVISIBLE, TVGN_PREVIOUSVISIBLE.
    virtual HTREEITEM GetNextItem(HTREEITEM item, UINT code) const = 0;

    // Deletes the row with its descendants. When the caret row goes, the caret
    // moves to the next sibling, else the parent, else the previous sibling.
    virtual bool DeleteItem(HTREEITEM item) = 0;
    virtual bool DeleteAllItems() = 0;
    // Reorders the direct children of parent (TVI_ROOT for the top level),
    // keeping equal rows in order; false when there are fewer than two.
    virtual bool SortChildren(HTREEITEM parent, TreeCompareFunction compare, LPARAM caller) = 0;

    // The row under a client point, or null.
    virtual HTREEITEM HitTest(POINT point) const = 0;
    // The row's rectangle in client coordinates (TVM_GETITEMRECT): the
    // label's text alone or the whole row; nothing for a row not shown.
    virtual std::optional<WindowRect> ItemRect(HTREEITEM item, bool textOnly) const = 0;

    virtual void SetRedraw(bool on) = 0;
    virtual void Invalidate(bool erase) = 0;
    virtual void Update() = 0;

    // SB_VERT in rows (the index of the first visible row among the visible
    // rows), SB_HORZ in pixels. The first visible row stays where it is when
    // rows are added or removed above it.
    virtual int GetScrollPos(int bar) const = 0;
    // Sends the scroll message that moves the content to the position.
    virtual void ScrollTo(int bar, int position) = 0;
    // Moves the bar alone (SetScrollPos), as Win32 does: the content stays
    // until the view processes a scroll message.
    virtual void SetScrollPos(int bar, int position, bool redraw) = 0;
    // comctl32 leaves a bar shown from outside as it is while nothing needs
    // scrolling: a shown horizontal bar takes its height off the client area.
    virtual void ShowScrollBar(int bar, bool show) = 0;
};

// Asks the view's parent for the colours of one row as the view's painting
// asks (NM_CUSTOMDRAW with NMTVCUSTOMDRAW): CDDS_PREPAINT first and, when
// that answers CDRF_NOTIFYITEMDRAW, CDDS_ITEMPREPAINT for the row, which
// starts in COLOR_WINDOWTEXT on COLOR_WINDOW. The item question as the parent
// left it; nothing for a row that is not there or when the parent asks for no
// item notifications. A fill the parent paints on Windows stays in the
// device context it was given: rowFill is not read back there.
std::optional<TreeCustomDraw> AskRowColours(const TreeView& view, HTREEITEM row);

inline bool IsTreeInput(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_MOUSEWHEEL: return true;
        default: return false;
    }
}

inline HTREEITEM TreeView::InsertItemWith(const TreeItemToInsert& item) {
    const HTREEITEM row = InsertItem(item.text, item.parent, item.after == nullptr ? TVI_LAST : item.after);
    if (row == nullptr) return nullptr;
    SetItemData(row, item.data);
    if (item.image != 0) SetItemImage(row, item.image, item.image);
    if (item.state != 0) SetItemState(row, item.state, item.state);
    return row;
}

inline TreeItemInfo TreeView::GetItemInfo(HTREEITEM item, UINT stateMask) const {
    return TreeItemInfo{GetItemText(item), GetItemImage(item), GetItemState(item, stateMask), GetItemData(item)};
}

inline LRESULT TreeViewObserver::OnInput(TreeView& view, UINT message, WPARAM wParam, LPARAM lParam) {
    return view.DefaultProcessing(message, wParam, lParam);
}

}  // namespace tessel
