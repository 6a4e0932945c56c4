// The rows of the two trees as a person sees them: the rows whose ancestors
// are all expanded, in display order, and expanding all of them.
#pragma once

#include <string>
#include <vector>

#include "platform/tree_view.h"
#include "tree/diff_tree_node.h"

namespace tessel {

// One row of a tree whose ancestors are all expanded, in display order.
struct VisibleRow {
    HTREEITEM row;
    int depth;
    bool hasChildren;
    bool expanded;
    // The tree lines in front of the row's button, one cell per level.
    std::string lines;
};
std::vector<VisibleRow> VisibleRows(const TreeView& tree);

// Expands every shown row of both trees, and leaves them showing the same
// first row.
void ExpandAll(DiffTreeNode& root);

// Scrolls the follower, the other tree of the leader's nodes, so that its
// first visible row is the pair of the leader's: both show the same nodes
// row for row. Not the scroll bar's position, which a tree keeps apart from
// its first row, nor a scroll message's, which has 16 bits.
void ShowSameFirstRow(const TreeView& leader, TreeView& follower);

}  // namespace tessel
