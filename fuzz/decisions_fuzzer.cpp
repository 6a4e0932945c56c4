// A decision file read and applied to the comparison of a fixed pair, whose
// result is loaded once in a development session: the input's bytes are the
// file. Nothing may crash, leak or hang; a file that is taken must give a
// merged file that the comparison reads again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/diff_run.h"
#include "compare/autosar_tree.h"
#include "control/diff_view.h"
#include "merge/decision_file.h"
#include "merge/merged_document.h"

namespace tessel::fuzz {
namespace {

// The pair, compared and loaded once for every input.
struct LoadedPair {
    LoadedPair()
        : result(TESSEL_FUZZ_PAIR "/master.arxml", TESSEL_FUZZ_PAIR "/modified.arxml", settings, "tessel merge", &files) {
        view.developmentSession = true;
        if (!result.shown() || FAILED(view.DisplayDifferences(result.fileName())) || view.resultItems().empty())
            std::abort();
    }
    cli::DiffSettings settings;
    compare::ComparedFiles files;
    cli::TemporaryResult result;
    DiffView view;
};

}  // namespace
}  // namespace tessel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    static fuzz::LoadedPair pair;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<merge::DecisionLine> lines;
    merge::DecisionError error;
    if (!merge::ReadDecisions(input, lines, error)) return 0;
    const DiffResultItem& top = *pair.view.resultItems().front();
    if (!merge::ApplyDecisions(lines, top, error)) return 0;
    std::string merged;
    merge::MergeCounts counts;
    const merge::MergeOutcome outcome = merge::MergeDocuments(
        pair.files, cli::CompareOptionsOf(pair.settings).difference, top,
        [&merged](std::string_view piece) {
            merged.append(piece);
            return true;
        },
        counts);
    if (outcome != merge::MergeOutcome::kWritten) std::abort();
    compare::TagTable tags;
    compare::AutosarTree tree(merged, tags);
    if (tree.Read({})) std::abort();
    return 0;
}
