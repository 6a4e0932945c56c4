/*
 * Turns a user's actions into the window messages a tree would get for them. Clicks are first
 * aimed: a row's rectangle becomes a point, and a point off the page sends nothing and is reported
 * as false. Keys, wheel, scroll bars and the menu request go out without such a test.
 */
#include "cli/hosting/tree_input.h"

#include <algorithm>
#include <optional>

namespace tessel::cli {
namespace {

// A key's release carries the previous-state and transition bits.
constexpr LPARAM kKeyDown = 1;
constexpr LPARAM kKeyUp = static_cast<LPARAM>(0xC0000001u);

// Checks the height alone, counting whole rows: with 10 visible rows of 16 pixels, y from 0 to 159
// is on the page.
bool OnPage(const TreeView& tree, const POINT& point) {
    return point.y >= 0 && point.y < tree.VisibleCount() * tree.ItemHeight();
}

// Where a click on a shown row goes: the middle of what shows of its text,
// or its expand button; nothing when that is off the page.
std::optional<POINT> AimAtRow(const TreeView& tree, RowClick click, HTREEITEM row) {
    const std::optional<WindowRect> text = tree.ItemRect(row, true);
    if (!text) return std::nullopt;
    // A long label runs on past the client area, which the whole row spans.
    const std::optional<WindowRect> whole = tree.ItemRect(row, false);
    const int left = std::max(text->x, 0);
    // Cuts the text to what shows. Text from -40 to 260 in a row spanning 0 to 200 gives left 0
    // and right 200, so the click lands at 100.
    const int right = whole ? std::min(text->x + text->width, whole->x + whole->width) : text->x + text->width;
    POINT point{(left + right) / 2, text->y + text->height / 2};
    if (click == RowClick::kExpandButton) {
        const int indent = tree.Indent();
        // The button sits in the middle of the row's own indent step: at depth 2 with an indent of
        // 20 that is 40 - 10 = 30, less the distance scrolled sideways.
        point.x = RowDepth(tree, row) * indent - indent / 2 - tree.GetScrollPos(SB_HORZ);
    }
    if (!OnPage(tree, point)) return std::nullopt;
    return point;
}

void ClickAt(TreeView& tree, RowClick click, POINT point) {
    if (click == RowClick::kRight) {
        tree.PressAndRelease(WM_RBUTTONDOWN, WM_RBUTTONUP, point);
        return;
    }
    tree.PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, point);
    // Follows a complete single click, as Windows sends a double click: down, up, double click,
    // up.
    if (click == RowClick::kDouble) tree.PressAndRelease(WM_LBUTTONDBLCLK, WM_LBUTTONUP, point);
}

}  // namespace

int RowDepth(const TreeView& tree, HTREEITEM row) {
    int depth = 0;
    // Counts the row itself, so a top row gives 1 and a null row 0.
    for (HTREEITEM n = row; n != nullptr; n = tree.GetNextItem(n, TVGN_PARENT)) ++depth;
    return depth;
}

void PressKey(TreeView& tree, WPARAM virtualKey) {
    tree.SendInput(WM_KEYDOWN, virtualKey, kKeyDown);
    tree.SendInput(WM_KEYUP, virtualKey, kKeyUp);
}

bool ClickRow(TreeView& tree, RowClick click, HTREEITEM row) {
    const std::optional<POINT> point = AimAtRow(tree, click, row);
    if (point) ClickAt(tree, click, *point);
    return point.has_value();
}

bool RightClickBelowRows(TreeView& tree) {
    const int height = tree.ItemHeight();
    HTREEITEM last = tree.GetNextItem(nullptr, TVGN_ROOT);
    // Steps through the rows under expanded parents to the last one, including those scrolled off
    // the page. An empty tree leaves last null.
    for (HTREEITEM next = last; next != nullptr; next = tree.GetNextItem(next, TVGN_NEXTVISIBLE)) last = next;
    const std::optional<WindowRect> row = last == nullptr ? std::nullopt : tree.ItemRect(last, false);
    // Half a row below the last one: a row at y 32 with height 16 gives 56. In an empty tree the
    // point is half a row from the top.
    const POINT point{height, row ? row->y + row->height + height / 2 : height / 2};
    if (!OnPage(tree, point)) return false;
    ClickAt(tree, RowClick::kRight, point);
    return true;
}

void TurnWheel(TreeView& tree, short delta) {
    // The cast to WORD keeps the bits of a negative turn, so -120 travels as 0xFF88 in the high
    // word.
    tree.SendInput(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
}

void ScrollTo(TreeView& tree, int bar, WORD position) {
    const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    tree.SendInput(message, MAKEWPARAM(SB_THUMBTRACK, position), 0);
    tree.SendInput(message, SB_ENDSCROLL, 0);
}

void RequestContextMenu(TreeView& tree) {
    // From the keyboard: no point.
    tree.SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.Handle()), -1);
}

}  // namespace tessel::cli
