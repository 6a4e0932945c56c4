/*
 * Turns the tool's comparison settings into the library's options and the comparison's outcome
 * into an exit code. AddDiffSettings fills a DiffSettings from the command line, and RunComparison
 * later reads it, streaming the result into the caller's sink.
 */
#include "cli/diff_run.h"

#include <cstdio>

namespace tessel::cli {

// The options keep references into settings, so it must live until the command line has been
// parsed.
void AddDiffSettings(CLI::App& command, DiffSettings& settings) {
    command.add_flag("--use-uuid", settings.useUuid, "Match elements that both carry a UUID by it first");
    command.add_flag("--numeric", settings.numeric, "Compare texts that read as numbers by their value");
    command.add_option("--ignore", settings.ignoredTags, "Leave every element of TAG out of the comparison (repeatable)")
        ->allow_extra_args(false);
    command.add_option("--equal", settings.equal, "Equal elements in the result: all, context or none")
        ->check(CLI::IsMember({"all", "context", "none"}));
}

int RunComparison(const std::string& master, const std::string& modified, const DiffSettings& settings,
                  const compare::ResultOutput::Sink& sink) {
    compare::CompareOptions options;
    options.difference.useUuid = settings.useUuid;
    options.difference.numeric = settings.numeric;
    // Any word other than "all" and "none" means context, which is also the default of
    // DiffSettings.
    options.difference.equal = settings.equal == "all"    ? compare::EqualMode::kAll
                               : settings.equal == "none" ? compare::EqualMode::kNone
                                                          : compare::EqualMode::kContext;
    options.ignoredTags = settings.ignoredTags;
    const compare::CompareReport report = compare::CompareFiles(master, modified, options, sink);
    switch (report.outcome) {
    case compare::CompareOutcome::kEqual: return kDiffEqual;
    case compare::CompareOutcome::kDifferent: return kDiffDifferent;
    // Leaves the switch for the message below; the other outcomes return at once and print nothing
    // here.
    case compare::CompareOutcome::kFailed: break;
    }
    std::fprintf(stderr, "tessel diff: %s\n", report.message.c_str());
    return kDiffTrouble;
}

}  // namespace tessel::cli
