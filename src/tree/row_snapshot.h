// The rows of both trees as they are before a pass that changes them, so
// that they can be put back when the pass runs out of memory half way: the
// view then shows what it showed before, never a mixture of two views.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows/tree_view.h"
#include "tree/diff_tree_node.h"

namespace tessel {

class RowSnapshot {
public:
    // What the nodes of root's tree and the rows of its trees show now, with
    // the selection; needs memory, and changes nothing when there is none.
    // It reads the nodes and asks the trees only what the nodes do not know:
    // which rows are expanded, the carets and the scroll positions.
    RowSnapshot(DiffTreeNode& root, DiffTreeSelection& selection);

    // Empties both trees and inserts the rows the snapshot saw, as the
    // visibility pass orders them, with their expansion, marks and decisions,
    // the carets and scroll positions, and gives every node its row state,
    // its mark and the selection back. The nodes must be those the snapshot
    // saw. Needs memory for the rows: when that runs out too, std::bad_alloc
    // leaves rows in pairs, but not all of them.
    void Restore() const;

private:
    struct NodeState {
        DiffTreeNode* node;
        std::uint32_t shownSincePass;
        bool shown;
        bool childRowsInserted;
        bool selectedWhenInserted;
        bool marked;
        bool parentPathGrey;
        // Of a node whose rows have rows below them: the expansion of each.
        UINT sourceExpansion;
        UINT changeExpansion;
    };
    struct TreeState {
        DiffTreeNode* caret = nullptr;
        int vertical = 0;
        int horizontal = 0;
    };

    DiffTreeNode& root_;
    DiffTreeSelection& selection_;
    DiffTreeNode* selected_;
    // In pre-order, so that a node's parent comes before it.
    std::vector<NodeState> nodes_;
    TreeState source_;
    TreeState change_;
};

}  // namespace tessel
