// Writing the merged file of a comparison whose result is loaded in a view
// and decided on: shared by "tessel merge" and the viewer's merge key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/commands/diff_run.h"
#include "compare/compare_files.h"
#include "merge/merged_document.h"
#include "merge/reference_check.h"
#include "result/diff_result_item.h"

namespace tessel::cli {

struct MergedFile {
    bool written = false;
    // Why nothing was written, when nothing was.
    std::string message;
    merge::MergeCounts counts;
    // The references of the merged file to what it does not have.
    std::vector<merge::DanglingReference> dangling;
};

// Merges the files (compared with their spans under settings, the result's
// top item carrying the decisions) and writes the merged text to output;
// the files go once it is written, and the merged file is read again for
// its references. The phases merge and references go to phases when given.
MergedFile WriteMergedFile(const std::string& output, std::unique_ptr<compare::ComparedFiles> files,
                           const DiffSettings& settings, const DiffResultItem& top, PhaseClock* phases = nullptr);

// The lines that tell of the dangling references of a merged file, each
// "FILE:LINE: TAG names TARGET, which it does not have: CAUSE".
std::string DanglingText(const std::string& output, const MergedFile& merged);

}  // namespace tessel::cli
