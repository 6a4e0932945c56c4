// Printing the two trees of a view: the machine-readable dump and the
// side-by-side picture for people.
#pragma once

#include <string>
#include <vector>

#include "platform/tree_view.h"

namespace tessel::cli {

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

// For each tree, source first: "tree <name> vscroll=N hscroll=N", then one
// line per visible row: "<row> <depth> <flags> <image> <fg> <bg> <text>".
// fg is the node's own text colour, without decision colours.
std::string DumpTrees(const TreeView& source, const TreeView& change);

struct PrintOptions {
    int width = 120;
    bool colour = false;
};
// Both trees side by side, row by row.
std::string PrintTrees(const TreeView& source, const TreeView& change, const PrintOptions& options);

}  // namespace tessel::cli
