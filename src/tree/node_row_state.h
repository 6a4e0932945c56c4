// What the visibility pass keeps on each node about its rows: written by the
// pass (tree/visibility.cpp) and put back by a RowSnapshot, read by the node.
// The bits stand last, so that a node can pack its own small fields into
// what would be the struct's padding.
#pragma once

#include <cstdint>

#include "platform/windows/tree_view.h"

namespace tessel {

// A node's row in each tree: both null or both set.
struct RowPair {
    HTREEITEM source = nullptr;
    HTREEITEM change = nullptr;
};

struct NodeRowState {
    RowPair rows;
    // The pass that began showing the node, which orders siblings that
    // compare equal as the trees' sorts of earlier passes left them.
    std::uint32_t shownSincePass = 0;
    // Whether the node or something below it is a difference the filters
    // ask for, without and with the any-leaf rule: one bit for each of the
    // sixteen settings of the four kind filters, computed for the subtree
    // when the node was the top of a pass and no tree has changed its shape
    // since (matchesAt is the count of shape changes then).
    std::uint32_t matchesAt = 0;
    std::uint16_t matchesWithoutAnyLeaf = 0;
    std::uint16_t matchesWithAnyLeaf = 0;
    // Whether the pass shows the node (a hidden one too), and whether the
    // rows below its own are in the trees.
    bool shown : 1 = false;
    bool childRowsInserted : 1 = false;
    // Whether a row went in directly below the node's rows since they were
    // last sorted; sorted rows that only lose rows stay sorted.
    bool childRowsUnsorted : 1 = false;
    // Whether every row directly below the node's rows has the rows below
    // it in the trees, as ExposeChildRows leaves them; forgotten when a row
    // goes in below the node's rows or the node's own child rows change.
    bool childRowsExposed : 1 = false;
    // The selection mark the node's rows get when inserted.
    bool selectedWhenInserted : 1 = false;
};

}  // namespace tessel
