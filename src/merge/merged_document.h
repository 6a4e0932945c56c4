// The merged file: the master's text, with the modified file's text wherever
// the decisions on the comparison's result take the modified version.
#pragma once

#include <cstddef>

#include "compare/compare_files.h"
#include "merge/text_edits.h"
#include "result/diff_result_item.h"

namespace tessel::merge {

// How many decided differences each side won: a value, an attribute, an
// element that comes in or stays out, goes or stays.
struct MergeCounts {
    std::size_t fromMaster = 0;
    std::size_t fromModified = 0;
};

enum class MergeOutcome {
    kWritten,
    kUnfollowed,  // the items do not follow the comparison: nothing written
    kSinkFailed,
};

// Merges the files, read with their spans, by the decisions of the items of
// their comparison's result (top: its top-level item, its merge-result
// objects holding the decisions), and hands the merged text to sink piece
// by piece. options must be those the result was written with.
MergeOutcome MergeDocuments(const compare::ComparedFiles& files, const compare::DifferenceOptions& options,
                            const DiffResultItem& top, const TextSink& sink, MergeCounts& counts);

}  // namespace tessel::merge
