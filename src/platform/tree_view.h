// The tree view the two difference trees are made of, in Win32 terms: a real
// SysTreeView32 window on Windows, an in-memory view with the same behaviour
// elsewhere. Texts are UTF-8 on this side of the seam.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/com.h"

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

struct POINT {
    LONG x;
    LONG y;
};
#endif

namespace tessel {

class HostWindow;
class ImageList;
class TreeView;

// The comparison of TVM_SORTCHILDRENCB: the item data of two rows and the
// caller's value; negative when the first row goes first.
using TreeCompareFunction = int (*)(LPARAM first, LPARAM second, LPARAM caller);

// What the tree view's parent window hears from it.
class TreeViewObserver {
public:
    // A row was expanded or collapsed (action TVE_EXPAND or TVE_COLLAPSE),
    // sent after the change and only when the state changed.
    virtual void OnItemExpanded(TreeView& view, HTREEITEM item, UINT action) = 0;

protected:
    ~TreeViewObserver() = default;
};

class TreeView {
public:
    virtual ~TreeView() = default;

    // A tree view as child id of parent; null when the window cannot be created.
    static std::unique_ptr<TreeView> Create(HostWindow& parent, int id, TreeViewObserver* observer);

    virtual bool HasWindow() const = 0;
    virtual int Id() const = 0;

    // The view starts at (0, 0) with kDefaultWidth by kDefaultHeight pixels.
    static constexpr int kDefaultWidth = 200;
    static constexpr int kDefaultHeight = 160;
    virtual void SetBounds(int x, int y, int width, int height) = 0;
    // Pixels per row: hit testing and paging follow from it.
    virtual int ItemHeight() const = 0;
    // The rows that fit completely into the client area (TVM_GETVISIBLECOUNT).
    virtual int VisibleCount() const = 0;

    // The list is not copied: it must outlive the view.
    virtual void SetImageList(const ImageList& images) = 0;

    // Inserts a row with image 0 and no state; null on failure. after is
    // TVI_FIRST, TVI_LAST or a child of parent; any other row means TVI_LAST.
    virtual HTREEITEM InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) = 0;
    virtual bool SetItemData(HTREEITEM item, LPARAM data) = 0;
    virtual LPARAM GetItemData(HTREEITEM item) const = 0;
    virtual std::string GetItemText(HTREEITEM item) const = 0;
    virtual bool SetItemImage(HTREEITEM item, int image, int selectedImage) = 0;
    virtual int GetItemImage(HTREEITEM item) const = 0;
    // Sets the bits blindly as TVM_SETITEM does: TVIS_SELECTED does not move
    // the caret, TVIS_EXPANDED shows or hides the children without notifying.
    virtual bool SetItemState(HTREEITEM item, UINT state, UINT mask) = 0;
    virtual UINT GetItemState(HTREEITEM item, UINT mask) const = 0;

    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; notifies the observer when the
    // state changed. As comctl32: false for a row without children (its state
    // stays as it is) and for collapsing a collapsed row, true for expanding an
    // expanded one. Collapsing an ancestor of the caret moves the caret to it.
    virtual bool Expand(HTREEITEM item, UINT action) = 0;
    // Makes the row the caret (focus) row with TVIS_SELECTED, taking the bit
    // from the previous caret row; null clears the caret. Collapsed ancestors
    // are expanded (innermost first, each notified) and the row scrolled into
    // view.
    virtual bool SelectCaret(HTREEITEM item) = 0;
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

    virtual void SetRedraw(bool on) = 0;
    virtual void Invalidate(bool erase) = 0;
    virtual void Update() = 0;

    // SB_VERT in rows (the index of the first visible row among the visible
    // rows), SB_HORZ in pixels. The first visible row stays where it is when
    // rows are added or removed above it.
    virtual int GetScrollPos(int bar) const = 0;
    // Sends the scroll message that moves the content to the position.
    virtual void ScrollTo(int bar, int position) = 0;
    virtual void ShowScrollBar(int bar, bool show) = 0;
};

}  // namespace tessel
