// The comparison settings of the tool and one run of the comparison, shared
// by "tessel diff" and "tessel view MASTER MODIFIED".
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "compare/compare_files.h"

namespace tessel::cli {

// The exit codes of a comparison, as diff has them.
inline constexpr int kDiffEqual = 0;
inline constexpr int kDiffDifferent = 1;
inline constexpr int kDiffTrouble = 2;

struct DiffSettings {
    bool useUuid = false;
    bool numeric = false;
    std::vector<std::string> ignoredTags;
    std::string equal = "context";
};

// Registers --use-uuid, --numeric, --ignore and --equal on the command.
void AddDiffSettings(CLI::App& command, DiffSettings& settings);

// Compares the two files into sink; a failure's message goes to standard
// error. The exit code.
int RunComparison(const std::string& master, const std::string& modified, const DiffSettings& settings,
                  const compare::ResultOutput::Sink& sink);

}  // namespace tessel::cli
