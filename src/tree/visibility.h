// The visibility pass: which nodes are shown under the five filter flags,
// their rows in both trees, one sorted sibling order in both, and the grey
// marking of "Parent-Path" rows.
#pragma once

#include "tree/diff_tree_node.h"

namespace tessel {

struct FilterFlags {
    bool showChanges = true;
    bool showAdded = true;
    bool showRemoved = true;
    bool showEqual = false;
    bool showParentPathChanges = true;
};

// The pass over the whole tree, run on the root; clears the selection when
// its node lost its rows.
void ApplyFilters(DiffTreeNode& root, const FilterFlags& flags);

// Gives the node its two rows, as last children of its nearest shown
// ancestor; std::bad_alloc, and neither row, when a tree has no room.
void InsertRows(DiffTreeNode& node);
// A node with rows that are not in the trees yet gets them, with the rows it
// lies below, in the order the pass would have given them.
void InsertDueRows(DiffTreeNode& node);
// The rows directly below the node's rows go into the trees, sorted, when
// they are not there yet.
void InsertChildRows(DiffTreeNode& node);
// After the node's rows were expanded: the rows that now show get the rows
// below them, so that their expand buttons show.
void ExposeChildRows(DiffTreeNode& node);
enum class RowRemoval {
    kDelete,  // the node's rows are deleted from both trees
    kForget,  // the handles are only forgotten: an ancestor's deletion takes the rows
};
// Takes the node's rows away with those of its subtree.
void RemoveRows(DiffTreeNode& node, RowRemoval removal);
// Forgets the node's row handles, deleting nothing: the node is no longer shown.
void ForgetRows(DiffTreeNode& node);
// Puts the rows below the node's rows into one sorted order in both trees.
void SortChildren(DiffTreeNode& node);
// Negative when a goes before b.
int CompareSiblings(const DiffTreeNode& a, const DiffTreeNode& b, bool compareTags);

}  // namespace tessel
