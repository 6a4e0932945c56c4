// Writing the merged file of a comparison whose result is loaded in a view
// and decided on: shared by "tessel merge" and the viewer's merge key.
#pragma once

#include <string>

#include "cli/diff_run.h"
#include "compare/compare_files.h"
#include "merge/merged_document.h"
#include "result/diff_result_item.h"

namespace tessel::cli {

struct MergedFile {
    bool written = false;
    // Why nothing was written, when nothing was.
    std::string message;
    merge::MergeCounts counts;
};

// Merges the files (compared with their spans under settings, the result's
// top item carrying the decisions) and writes the merged text to output.
MergedFile WriteMergedFile(const std::string& output, const compare::ComparedFiles& files,
                           const DiffSettings& settings, const DiffResultItem& top);

}  // namespace tessel::cli
