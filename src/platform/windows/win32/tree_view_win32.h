// The Windows side of the tree-view seam that the control's window needs:
// the real windows behind the portable objects, and the notification route.
#pragma once

#include <optional>

#include "platform/automation/com.h"

#include <commctrl.h>

namespace tessel {

class ImageList;
class TreeView;

// The SysTreeView32 window of a view made by TreeView::Create, else null.
HWND TreeViewWindow(const TreeView& view);

// The image list of one made by ImageList::Create, else null.
HIMAGELIST ImageListHandle(const ImageList& images);

// For the window procedure of a tree view's parent, on WM_NOTIFY: hands the
// expansion and custom-draw notifications of our tree views to their
// observers. The window procedure's answer when the notification was one of
// those, else nothing.
std::optional<LRESULT> RouteTreeViewNotify(NMHDR& header);

}  // namespace tessel
