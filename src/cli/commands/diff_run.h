// The comparison settings of the tool and one run of the comparison, shared
// by "tessel diff" and "tessel view MASTER MODIFIED".
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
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
    // Tags, "@" and attribute names, and paths to leave out.
    std::vector<std::string> ignoredTags;
    std::string equal = "context";
    // "TAG" or "PARENT/TAG", and "TAG=CHILD": added to AUTOSAR's own.
    std::vector<std::string> orderedLists;
    std::vector<std::string> keys;
};

// Registers --use-uuid, --numeric, --equal, --ordered, --key and,
// withIgnore, --ignore on the command (tessel view has an --ignore rule of
// its own).
void AddDiffSettings(CLI::App& command, DiffSettings& settings, bool withIgnore);

// The comparison's options of the settings.
compare::CompareOptions CompareOptionsOf(const DiffSettings& settings);

// Compares the two files into sink, its phases timed on phases and what
// differs counted on counts when given; a failure's message goes to
// standard error behind the command's name ("tessel diff"). The exit code.
// With files, the files stay there, their trees read with their spans.
int RunComparison(const std::string& master, const std::string& modified, const DiffSettings& settings,
                  const compare::ResultOutput::Sink& sink, PhaseClock* phases = nullptr,
                  compare::DifferenceCounts* counts = nullptr, const char* command = "tessel diff",
                  compare::ComparedFiles* files = nullptr);

// Whether output names master or modified, under any name: writing it would
// lose a file being compared.
bool NamesAnInput(const std::string& output, const std::string& master, const std::string& modified);

// Two AUTOSAR files compared into a temporary result file, which goes again
// with the object or once it is loaded; messages go behind the command's name.
class TemporaryResult {
public:
    // With files, the compared files stay there (RunComparison).
    TemporaryResult(const std::string& master, const std::string& modified, const DiffSettings& settings,
                    const char* command = "tessel diff", compare::ComparedFiles* files = nullptr,
                    PhaseClock* phases = nullptr);
    ~TemporaryResult();
    TemporaryResult(const TemporaryResult&) = delete;
    TemporaryResult& operator=(const TemporaryResult&) = delete;

    // The exit code of the comparison.
    int exitCode() const { return exitCode_; }
    // Whether there is a result to show: written, and the files AUTOSAR.
    bool shown() const { return written_ && exitCode_ != kDiffTrouble; }
    // The result file's UTF-8 name.
    std::string fileName() const;
    // A loaded result needs its file no more: it goes at once, so that a
    // program that a signal ends (a closed terminal, Ctrl-C) leaves nothing
    // in the folder of temporary files.
    void Remove();

private:
    std::filesystem::path path_;
    int exitCode_ = kDiffTrouble;
    bool written_ = false;
};

}  // namespace tessel::cli
