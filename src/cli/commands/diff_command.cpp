/*
 * Compares two AUTOSAR files, sends the result to standard output or to the file of -o, and ends
 * with the comparison's exit code. AddDiffCommand binds the options to one argument record, and
 * the callback hands that record to RunDiff. RunDiff lets WriteResult run the comparison, which
 * also fills the counts, so the statistics and the summary can only follow it. Trouble in
 * WriteResult skips both of them.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/commands/diff_run.h"
#include "cli/output/diff_stat.h"
#include "cli/output/timings_report.h"
#include "compare/compare_files.h"
#include "platform/system/process.h"

namespace tessel::cli {
namespace {

struct DiffArguments {
    std::string master;
    std::string modified;
    // Empty stands for standard output.
    std::string output;
    DiffSettings settings;
    bool stat = false;
    bool timings = false;
};

std::filesystem::path PathOf(const std::string& name) { return std::u8string(name.begin(), name.end()); }

int WriteResult(const DiffArguments& arguments, PhaseClock* phases, compare::DifferenceCounts& counts) {
    if (arguments.output.empty()) {
        // With --stat the counts take the place of the result.
        return RunComparison(
            arguments.master, arguments.modified, arguments.settings,
            [&arguments](std::string_view block) {
                // Under --stat the block is dropped and answered with true, as if it had been
                // written, so the comparison goes on and its counts are still filled.
                return arguments.stat || WriteBytes(stdout, std::string(block));
            },
            phases, &counts);
    }
    // Opening the output truncates it, which would destroy the input it names, so this comes
    // before the stream is used.
    if (NamesAnInput(arguments.output, arguments.master, arguments.modified)) {
        std::fprintf(stderr, "tessel diff: %s: is one of the files compared, and is not overwritten\n",
                     arguments.output.c_str());
        return kDiffTrouble;
    }
    // Opened with the first block, so that a comparison that fails before
    // it writes anything leaves no file behind.
    const std::filesystem::path path = PathOf(arguments.output);
    std::ofstream file;
    // Tells that an open was tried, not that it succeeded: a failed open leaves the stream failed,
    // which the check after close reports.
    bool opened = false;
    int status = kDiffTrouble;
    try {
        status = RunComparison(arguments.master, arguments.modified, arguments.settings,
                               [&](std::string_view block) {
                                   if (!opened) {
                                       file.open(path, std::ios::binary | std::ios::trunc);
                                       opened = true;
                                   }
                                   file.write(block.data(), static_cast<std::streamsize>(block.size()));
                                   return static_cast<bool>(file);
                               },
                               phases, &counts);
    } catch (const std::bad_alloc&) {
        // Memory ran out: no result cut short is left behind.
        if (opened) {
            // Closed before the removal, since Windows does not delete a file that is still open
            // for writing. An error of the removal is dropped so that the exception goes on to
            // main, which prints the message and exits 2.
            file.close();
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        throw;
    }
    // Closing flushes what is still buffered, so a full disk may show only here; the stream is
    // therefore tested after it.
    if (opened) file.close();
    if (opened && !file) {
        std::fprintf(stderr, "tessel diff: %s: cannot be written\n", arguments.output.c_str());
        return kDiffTrouble;
    }
    return status;
}

int RunDiff(const DiffArguments& arguments) {
    PhaseReport report(arguments.timings);
    compare::DifferenceCounts counts;
    const int status = WriteResult(arguments, report.clock(), counts);
    if (status == kDiffTrouble) return status;
    if (arguments.stat && !WriteBytes(stdout, StatText(counts))) return kDiffTrouble;
    if (IsTerminal(stderr)) std::fprintf(stderr, "tessel diff: %s\n", SummaryLine(counts.total).c_str());
    return status;
}

}  // namespace

void AddDiffCommand(CLI::App& app, int& exitCode) {
    // The options keep references to these fields until parsing, long after this function has
    // returned; the callback's copy of the pointer keeps the record alive.
    auto arguments = std::make_shared<DiffArguments>();
    CLI::App* diff = app.add_subcommand(
        "diff", "Compare two AUTOSAR files into a difference result file (exit 0 equal, 1 different, 2 trouble)");
    diff->add_option("MASTER", arguments->master, "The master AUTOSAR file")->required();
    diff->add_option("MODIFIED", arguments->modified, "The modified AUTOSAR file")->required();
    diff->add_option("-o,--output", arguments->output, "Write the result to this file, not to standard output");
    AddDiffSettings(*diff, arguments->settings, true);
    diff->add_flag("--stat", arguments->stat,
                   "Print how many elements were added, removed and changed, by tag and by top-level package "
                   "(instead of the result, without -o)");
    AddTimingsFlag(*diff, arguments->timings);
    diff->callback([arguments, &exitCode] { exitCode = RunDiff(*arguments); });
}

}  // namespace tessel::cli
