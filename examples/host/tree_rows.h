// The check mode's view of the control's two tree views: found as the
// SysTreeView32 windows inside the container, source tree on the left.
// A host needs none of this; the check uses it to give the control real
// mouse input and to read what it shows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace host {

struct TreePair {
    HWND source = nullptr;
    HWND change = nullptr;
};

TreePair FindTrees(HWND container);

// The rows a user can reach by scrolling: every row whose parents are all
// expanded.
int ShownRowCount(HWND tree);

// The shown row at index (from 0), or null.
HTREEITEM ShownRow(HWND tree, int index);

// The index of a shown row, or -1.
int ShownRowIndex(HWND tree, HTREEITEM row);

std::wstring RowText(HWND tree, HTREEITEM row);

// Presses and releases a mouse button over the middle of the row's text,
// as the system delivers a click: the release waits in the queue while
// the tree handles the press, then the queue is emptied.
void ClickRow(HWND tree, HTREEITEM row, UINT down, UINT up);

}  // namespace host
