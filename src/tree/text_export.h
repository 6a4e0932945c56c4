// The selection as plain text for the clipboard: one line per node, source
// and change labels split by a TAB, every line ending in CR LF.
#pragma once

#include <optional>
#include <string>

#include "tree/diff_tree_node.h"

namespace tessel {

struct TextExportOptions {
    bool source = false;        // the source label of each line
    bool change = false;        // the change label of each line
    bool children = false;      // the node's descendants after its own line
    bool selectedOnly = false;  // only marked nodes; an unmarked one goes with its subtree
};

// Appends the lines of node (and of its descendants when asked) to text.
// Unless both labels are asked for, every line after the node's own begins
// with one TAB. Follows the node tree, not the rows: hidden and filtered-out
// nodes are exported too. False, with text unchanged, when node is left out.
bool AppendText(const DiffTreeNode& node, const TextExportOptions& options, std::string& text);

// The text of the selected node; nothing when no node is selected or the
// selected node is left out.
std::optional<std::string> SelectedText(const DiffTreeSelection& selection, const TextExportOptions& options);

}  // namespace tessel
