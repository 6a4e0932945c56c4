// Printing the two trees of a view: the machine-readable dump and the
// side-by-side picture for people.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/output/text_output.h"
#include "platform/windows/tree_view.h"
#include "tree/tree_rows.h"

namespace tessel::cli {

// For each tree, source first: "tree <name> vscroll=N hscroll=N", then one
// line per visible row: "<row> <depth> <flags> <image> <fg> <bg> <text>".
// fg is the node's text colour, with the grey of merge decisions when
// decisionColours is set.
void WriteDump(const TreeView& source, const TreeView& change, bool decisionColours, TextOutput& out);
std::string DumpTrees(const TreeView& source, const TreeView& change, bool decisionColours = false);
// The same with fg and bg as colours answers them for a row ("fg bg").
using RowColourText = std::function<std::string(const TreeView& tree, HTREEITEM row, bool sourceSide)>;
std::string DumpTrees(const TreeView& source, const TreeView& change, const RowColourText& colours);

struct PrintOptions {
    int width = 120;
    bool colour = false;
    bool decisionColours = false;
};
// Both trees side by side, row by row.
void WritePicture(const TreeView& source, const TreeView& change, const PrintOptions& options, TextOutput& out);
std::string PrintTrees(const TreeView& source, const TreeView& change, const PrintOptions& options);

}  // namespace tessel::cli
