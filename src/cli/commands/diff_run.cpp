/*
 * Turns the command line's comparison settings into compare options and runs one comparison,
 * mapping its outcome to the exit codes 0, 1 and 2. AddDiffSettings checks each rule's form while
 * the command line is parsed, and CompareOptionsOf later builds the real rules from the same
 * texts. RunComparison passes the result block by block to the caller's sink. TemporaryResult is
 * such a caller: its sink writes a file in the temporary folder, which is deleted by Remove or by
 * the destructor.
 */
#include "cli/commands/diff_run.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "compare/ignore_rules.h"

namespace tessel::cli {

void AddDiffSettings(CLI::App& command, DiffSettings& settings, bool withIgnore) {
    command.add_flag("--use-uuid", settings.useUuid, "Match elements of one tag that both carry a UUID by it first");
    command.add_flag("--numeric", settings.numeric,
                     "Compare texts that read as numbers by their exact value (versions stay texts)");
    if (withIgnore) {
        // By default an option that fills a vector takes all the words that follow it; with extra
        // arguments off, each --ignore takes one, and MASTER and MODIFIED after it stay
        // positional.
        command
            .add_option("--ignore", settings.ignoredTags,
                        "Leave out of the comparison every element of TAG, every attribute @NAME, or the elements "
                        "at a PATH such as /AUTOSAR/AR-PACKAGES/AR-PACKAGE[Tmp] (repeatable)")
            ->allow_extra_args(false)
            ->check(CLI::Validator(
                [](std::string& value) {
                    // The rules object is thrown away: adding to it only tests the form. An empty
                    // string is CLI11's sign for a valid value.
                    compare::IgnoreRules rules;
                    return rules.Add(value) ? std::string() : std::string("expected TAG, @NAME or PATH");
                },
                "TAG, @NAME or PATH"));
    }
    command.add_option("--equal", settings.equal,
                       "Equal elements in the result: all; context (the default: at most 3 equal siblings before "
                       "and after each change, equal objects by name only); or none")
        ->check(CLI::IsMember({"all", "context", "none"}));
    // Makes the validator for either kind of pairing rule: add is the PairingRules member that
    // parses the value, and form serves both the help and the error message.
    const auto checked = [](bool (compare::PairingRules::*add)(std::string_view), const char* form) {
        return CLI::Validator(
            [add, form](std::string& value) {
                compare::PairingRules rules;
                return (rules.*add)(value) ? std::string() : std::string("expected ") + form;
            },
            form);
    };
    command.add_option("--ordered", settings.orderedLists,
                       "Pair the children of TAG (or of TAG inside PARENT) by position: their order counts "
                       "(repeatable)")
        ->allow_extra_args(false)
        ->check(checked(&compare::PairingRules::AddOrdered, "TAG or PARENT/TAG"));
    command.add_option("--key", settings.keys,
                       "Pair elements of TAG without a short-name by the text of their CHILD (repeatable)")
        ->allow_extra_args(false)
        ->check(checked(&compare::PairingRules::AddKey, "TAG=CHILD"));
}

compare::CompareOptions CompareOptionsOf(const DiffSettings& settings) {
    compare::CompareOptions options;
    options.difference.useUuid = settings.useUuid;
    options.difference.numeric = settings.numeric;
    // "all" gives kAll and "none" gives kNone; any other text, which includes the default
    // "context", gives kContext.
    options.difference.equal = settings.equal == "all"    ? compare::EqualMode::kAll
                               : settings.equal == "none" ? compare::EqualMode::kNone
                                                          : compare::EqualMode::kContext;
    options.ignoredTags = settings.ignoredTags;
    // What AddOrdered and AddKey return is not looked at: texts from the command line have already
    // passed the same calls in the validators of AddDiffSettings.
    for (const std::string& list : settings.orderedLists) options.pairing.AddOrdered(list);
    for (const std::string& key : settings.keys) options.pairing.AddKey(key);
    return options;
}

int RunComparison(const std::string& master, const std::string& modified, const DiffSettings& settings,
                  const compare::ResultOutput::Sink& sink, PhaseClock* phases, compare::DifferenceCounts* counts,
                  const char* command, compare::ComparedFiles* files) {
    compare::CompareOptions options = CompareOptionsOf(settings);
    options.phases = phases;
    // Spans are asked for only when the caller keeps the files, as the merge does.
    options.spans = files != nullptr;
    compare::CompareReport report = files != nullptr ? compare::CompareFiles(master, modified, options, sink, *files)
                                                     : compare::CompareFiles(master, modified, options, sink);
    // Handed over before the outcome is looked at, so the caller's counts are replaced after a
    // failed comparison too.
    if (counts != nullptr) *counts = std::move(report.counts);
    switch (report.outcome) {
    case compare::CompareOutcome::kEqual: return kDiffEqual;
    case compare::CompareOutcome::kDifferent: return kDiffDifferent;
    case compare::CompareOutcome::kFailed: break;
    }
    // Only kFailed leaves the switch; the other two outcomes have returned.
    std::fprintf(stderr, "%s: %s\n", command, report.message.c_str());
    return kDiffTrouble;
}

bool NamesAnInput(const std::string& output, const std::string& master, const std::string& modified) {
    for (const std::string* input : {&master, &modified}) {
        std::error_code error;
        // Compares the files themselves and not their names, so a link or another spelling of the
        // path is found. An output that does not exist yet sets error and gives false, which lets
        // a new file be written.
        if (std::filesystem::equivalent(std::filesystem::path(std::u8string(output.begin(), output.end())),
                                        std::filesystem::path(std::u8string(input->begin(), input->end())), error))
            return true;
    }
    return false;
}

TemporaryResult::TemporaryResult(const std::string& master, const std::string& modified, const DiffSettings& settings,
                                 const char* command, compare::ComparedFiles* files, PhaseClock* phases) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // Returning early leaves exitCode_ at kDiffTrouble and path_ empty, so shown() is false and
    // Remove has nothing to delete.
    if (error) {
        std::fprintf(stderr, "%s: no folder for temporary files\n", command);
        return;
    }
    std::random_device random;
    char name[40];
    // The name takes 12 characters of prefix, 16 hex digits and 4 of ".xml": 32, and 33 with the
    // closing null, within the 40 of the buffer.
    std::snprintf(name, sizeof name, "tessel-diff-%08x%08x.xml", random(), random());
    // Set before the file is opened, so that Remove knows the file from the moment it can exist.
    path_ = folder / name;
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::fprintf(stderr, "%s: %s: cannot be written\n", command, fileName().c_str());
        return;
    }
    exitCode_ = RunComparison(
        master, modified, settings,
        [this, &file](std::string_view block) {
            // Set by the first block; a comparison that hands over no block leaves it false, and
            // shown() with it.
            written_ = true;
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
            return static_cast<bool>(file);
        },
        phases, nullptr, command, files);
    file.close();
    // A write or the flush at close may have failed: a result cut short must not count as shown,
    // whatever the exit code says.
    if (!file) written_ = false;
}

TemporaryResult::~TemporaryResult() { Remove(); }

void TemporaryResult::Remove() {
    std::error_code ignored;
    // path_ keeps its value, so the destructor comes here again after an earlier Remove; a file
    // already gone is no error to remove.
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
}

std::string TemporaryResult::fileName() const {
    const std::u8string name = path_.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace tessel::cli
