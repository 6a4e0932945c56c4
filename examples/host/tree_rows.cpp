/*
 * Finds the two tree views below a container window, reads their shown rows and clicks on them.
 * FindTrees supplies the window handles the other functions take, and the row functions walk from
 * the root through NextShown, so a collapsed branch is passed over.
 */
#include "tree_rows.h"

#include <array>

namespace host {
namespace {

struct Search {
    TreePair trees;
    LONG sourceLeft = 0;
};

BOOL CALLBACK CollectTree(HWND window, LPARAM context) {
    std::array<wchar_t, 32> name{};
    GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    if (std::wstring(name.data()) != WC_TREEVIEWW) return TRUE;
    auto& search = *reinterpret_cast<Search*>(context);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    // Windows arrive in no promised order, so position decides. If the first tree starts at x =
    // 400 and the next at 0, the first moves to change and the second becomes source.
    if (!search.trees.source) {
        search.trees.source = window;
        search.sourceLeft = bounds.left;
    } else if (bounds.left < search.sourceLeft) {
        search.trees.change = search.trees.source;
        search.trees.source = window;
    } else {
        search.trees.change = window;
    }
    return TRUE;
}

HTREEITEM NextShown(HWND tree, HTREEITEM row) { return TreeView_GetNextVisible(tree, row); }

}  // namespace

TreePair FindTrees(HWND container) {
    Search search;
    EnumChildWindows(container, CollectTree, reinterpret_cast<LPARAM>(&search));
    return search.trees;
}

int ShownRowCount(HWND tree) {
    int count = 0;
    for (HTREEITEM row = TreeView_GetRoot(tree); row; row = NextShown(tree, row)) ++count;
    return count;
}

HTREEITEM ShownRow(HWND tree, int index) {
    HTREEITEM row = TreeView_GetRoot(tree);
    // An index past the last row ends the loop with a null row.
    for (; row && index > 0; --index) row = NextShown(tree, row);
    return row;
}

int ShownRowIndex(HWND tree, HTREEITEM wanted) {
    int index = 0;
    for (HTREEITEM row = TreeView_GetRoot(tree); row; row = NextShown(tree, row), ++index) {
        if (row == wanted) return index;
    }
    return -1;
}

std::wstring RowText(HWND tree, HTREEITEM row) {
    std::array<wchar_t, 1024> text{};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = row;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
    return text.data();
}

void ClickRow(HWND tree, HTREEITEM row, UINT down, UINT up) {
    // Scrolling comes first, because a row out of view has no rectangle and bounds would stay
    // zero.
    TreeView_EnsureVisible(tree, row);
    RECT bounds{};
    TreeView_GetItemRect(tree, row, &bounds, TRUE);
    const LPARAM at = MAKELPARAM((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    // The tree view's press handler waits in its own message loop for the release, so a release
    // sent after the press would come too late.
    PostMessageW(tree, up, 0, at);
    SendMessageW(tree, down, down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, at);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace host
