// What the script host drives: one control, its two trees, its window and
// the colours it has the rows painted in. Two ways to reach them: straight
// into the C++ object (a control made by the program), or through windows
// and interfaces alone, as any host reaches a control it did not make: the
// trees are the children 201 and 202 of the control's window, read and
// driven by tree-view messages, and the colours are asked as comctl32 asks
// them while it paints.
#pragma once

#include <memory>
#include <optional>

#include "cli/hosting/control_site.h"
#include "platform/windows/tree_view.h"

namespace tessel::cli {

struct PaintColours {
    COLORREF text = 0;
    COLORREF background = 0;
};

class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;

    virtual IUnknown& Control() = 0;
    virtual TreeView& SourceTree() = 0;
    virtual TreeView& ChangeTree() = 0;
    virtual const HostWindow& Window() = 0;
    // Nothing when the control leaves the row to the tree's own colours.
    virtual std::optional<PaintColours> ColoursOf(const TreeView& tree, HTREEITEM row) = 0;
    // The control's window at a new size, as its container gives it.
    virtual bool Resize(int width, int height) = 0;
    // The view inside a control made directly; null for one reached
    // through its window.
    virtual DiffView* DirectView() { return nullptr; }
};

// Straight into the directly made control. Null for a null site.
std::unique_ptr<ScriptTarget> MakeDirectTarget(std::unique_ptr<DirectSite> site);
// Through the control's window and IUnknown alone; null for a null site or
// when the window has not both trees.
std::unique_ptr<ScriptTarget> MakeWindowTarget(std::unique_ptr<ControlSite> site);

}  // namespace tessel::cli
