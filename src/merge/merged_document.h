// The merged file: the master's text, with the modified file's text wherever
// the decisions on the comparison's result take the modified version.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "compare/compare_files.h"
#include "result/diff_result_item.h"

namespace tessel::merge {

// How many decided differences each side won: a value, an attribute, an
// element that comes in or stays out, goes or stays.
struct MergeCounts {
    std::size_t fromMaster = 0;
    std::size_t fromModified = 0;
};

struct MergedDocument {
    std::string text;
    MergeCounts counts;
};

// Merges the files, read with their spans, by the decisions of the items of
// their comparison's result (top: its top-level item, its merge-result
// objects holding the decisions). options must be those the result was
// written with. Nothing, with error said, when the items do not follow the
// comparison.
std::optional<MergedDocument> MergeDocuments(const compare::ComparedFiles& files,
                                             const compare::DifferenceOptions& options, const DiffResultItem& top,
                                             std::string& error);

}  // namespace tessel::merge
