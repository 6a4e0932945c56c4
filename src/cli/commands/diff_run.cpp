#include "cli/commands/diff_run.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace tessel::cli {

void AddDiffSettings(CLI::App& command, DiffSettings& settings, bool withIgnore) {
    command.add_flag("--use-uuid", settings.useUuid, "Match elements that both carry a UUID by it first");
    command.add_flag("--numeric", settings.numeric, "Compare texts that read as numbers by their value");
    if (withIgnore) {
        command.add_option("--ignore", settings.ignoredTags, "Leave every element of TAG out of the comparison (repeatable)")
            ->allow_extra_args(false);
    }
    command.add_option("--equal", settings.equal, "Equal elements in the result: all, context or none")
        ->check(CLI::IsMember({"all", "context", "none"}));
}

compare::CompareOptions CompareOptionsOf(const DiffSettings& settings) {
    compare::CompareOptions options;
    options.difference.useUuid = settings.useUuid;
    options.difference.numeric = settings.numeric;
    options.difference.equal = settings.equal == "all"    ? compare::EqualMode::kAll
                               : settings.equal == "none" ? compare::EqualMode::kNone
                                                          : compare::EqualMode::kContext;
    options.ignoredTags = settings.ignoredTags;
    return options;
}

int RunComparison(const std::string& master, const std::string& modified, const DiffSettings& settings,
                  const compare::ResultOutput::Sink& sink, PhaseClock* phases, compare::ComparedFiles* files) {
    compare::CompareOptions options = CompareOptionsOf(settings);
    options.phases = phases;
    options.spans = files != nullptr;
    const compare::CompareReport report = files != nullptr
                                              ? compare::CompareFiles(master, modified, options, sink, *files)
                                              : compare::CompareFiles(master, modified, options, sink);
    switch (report.outcome) {
    case compare::CompareOutcome::kEqual: return kDiffEqual;
    case compare::CompareOutcome::kDifferent: return kDiffDifferent;
    case compare::CompareOutcome::kFailed: break;
    }
    std::fprintf(stderr, "tessel diff: %s\n", report.message.c_str());
    return kDiffTrouble;
}

TemporaryResult::TemporaryResult(const std::string& master, const std::string& modified, const DiffSettings& settings,
                                 compare::ComparedFiles* files, PhaseClock* phases) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        std::fprintf(stderr, "tessel diff: no folder for temporary files\n");
        return;
    }
    std::random_device random;
    char name[40];
    std::snprintf(name, sizeof name, "tessel-diff-%08x%08x.xml", random(), random());
    path_ = folder / name;
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::fprintf(stderr, "tessel diff: %s: cannot be written\n", fileName().c_str());
        return;
    }
    exitCode_ = RunComparison(master, modified, settings, [this, &file](std::string_view block) {
        written_ = true;
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        return static_cast<bool>(file);
    }, phases, files);
    file.close();
    if (!file) written_ = false;
}

TemporaryResult::~TemporaryResult() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
}

std::string TemporaryResult::fileName() const {
    const std::u8string name = path_.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace tessel::cli
