// A user's input to one of the control's trees, delivered to its window as
// the system delivers it: keys by virtual-key code, clicks on a row by its
// handle, the wheel and the scroll bars by their values. Nothing here is
// text, so every host of the control (the script host, the terminal viewer)
// says the same input the same way.
#pragma once

#include "platform/windows/tree_view.h"

namespace tessel::cli {

enum class RowClick {
    kLeft,          // the left button over the middle of the row's text
    kDouble,        // a left click, then a double click there
    kRight,         // the right button there
    kExpandButton,  // a left click on the row's expand button
};

// A row's level: 1 for a row at the top.
int RowDepth(const TreeView& tree, HTREEITEM row);

// Pressed and released.
void PressKey(TreeView& tree, WPARAM virtualKey);
// A click on a row that shows on the page; false when it is not on the page.
bool ClickRow(TreeView& tree, RowClick click, HTREEITEM row);
// A right click below the last row; false when no empty place shows there.
bool RightClickBelowRows(TreeView& tree);
// One turn of the wheel: 120 a notch, up positive.
void TurnWheel(TreeView& tree, short delta);
// The thumb of bar (SB_VERT or SB_HORZ) dragged to position, then the end of the scroll.
void ScrollTo(TreeView& tree, int bar, WORD position);
// A context-menu request from the keyboard.
void RequestContextMenu(TreeView& tree);

}  // namespace tessel::cli
