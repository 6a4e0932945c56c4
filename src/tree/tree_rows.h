// The rows of the two trees as a person sees them: the rows whose ancestors
// are all expanded, in display order, and expanding all of them.
#pragma once

#include <string>
#include <vector>

#include "platform/windows/tree_view.h"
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

// Closes the top-level rows of both trees of a tree's nodes for its
// lifetime, so that nothing below them shows meanwhile: a tree view redoes
// its scroll bars over all the rows that show at every change of a shown
// row's width (a bold mark, say). The nodes of those rows count as
// expanding, so their closing and opening pass on to nothing. On the way
// out the rows open again, and each tree's caret with its mark, the marks of
// the top-level rows and the first visible row are as before.
class TopRowsClosed {
public:
    explicit TopRowsClosed(DiffTreeNode& root);
    ~TopRowsClosed();
    TopRowsClosed(const TopRowsClosed&) = delete;
    TopRowsClosed& operator=(const TopRowsClosed&) = delete;

private:
    struct TopRow {
        HTREEITEM row;
        DiffTreeNode* node;
        bool selected;
    };
    struct TreeState {
        TreeView* tree;
        HTREEITEM caret = nullptr;
        bool caretSelected = false;
        HTREEITEM firstVisible = nullptr;
        std::vector<TopRow> closed;
    };
    TreeState trees_[2];
};

// Scrolls the follower, the other tree of the leader's nodes, so that its
// first visible row is the pair of the leader's: both show the same nodes
// row for row. Not the scroll bar's position, which a tree keeps apart from
// its first row, nor a scroll message's, which has 16 bits.
void ShowSameFirstRow(const TreeView& leader, TreeView& follower);

}  // namespace tessel
