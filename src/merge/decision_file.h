// The decision file: the merge decisions as text, one object a line, as
// "tessel browse" writes them (w) and "tessel merge --decisions" reads them.
//
//   <two blanks a level><state> <type> <short name> <path>
//
// state is keep, overwrite, merge, merge-import or merge-loaded; an object
// without a short name has an empty one (two blanks between type and path).
// The objects nest as the comparison's elements do, a child one level
// deeper than its parent, in the order of the result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "com/merge_result_interface.h"
#include "result/diff_result_item.h"

namespace tessel::merge {

// The decisions of a merge-result tree, from its root down.
std::string DecisionText(INodeMergeResult& root);

struct DecisionLine {
    std::size_t line = 0;
    std::size_t depth = 0;
    MergeObjectState state = KeepWorkspaceObject;
    std::string type;
    std::string path;
};

// What is wrong with a decision file, at a line counted from 1.
struct DecisionError {
    std::size_t line = 0;
    std::string message;
};

// Reads the lines of a decision file; false, with error set, at the first
// line that is not one.
bool ReadDecisions(std::string_view text, std::vector<DecisionLine>& lines, DecisionError& error);

// Gives every item below top, and top, the state of its line: an object's
// line is matched among the lines below its parent's by type and path, the
// first one unmatched first. False, with nothing changed, when a line names
// an object the comparison does not have here, or an object other than an
// equal one has no line.
bool ApplyDecisions(const std::vector<DecisionLine>& lines, const DiffResultItem& top, DecisionError& error);

}  // namespace tessel::merge
