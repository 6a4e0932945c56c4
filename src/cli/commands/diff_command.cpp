#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/commands/diff_run.h"
#include "cli/output/timings_report.h"
#include "compare/compare_files.h"
#include "platform/system/process.h"

namespace tessel::cli {
namespace {

struct DiffArguments {
    std::string master;
    std::string modified;
    std::string output;
    DiffSettings settings;
    bool timings = false;
};

int RunDiff(const DiffArguments& arguments) {
    PhaseReport report(arguments.timings);
    if (arguments.output.empty()) {
        return RunComparison(
            arguments.master, arguments.modified, arguments.settings,
            [](std::string_view block) { return WriteBytes(stdout, std::string(block)); }, report.clock());
    }
    // Opened with the first block, so that a comparison that fails before
    // it writes anything leaves no file behind.
    const std::filesystem::path path(std::u8string(arguments.output.begin(), arguments.output.end()));
    std::ofstream file;
    bool opened = false;
    const int status = RunComparison(arguments.master, arguments.modified, arguments.settings,
                                     [&](std::string_view block) {
                                         if (!opened) {
                                             file.open(path, std::ios::binary | std::ios::trunc);
                                             opened = true;
                                         }
                                         file.write(block.data(), static_cast<std::streamsize>(block.size()));
                                         return static_cast<bool>(file);
                                     },
                                     report.clock());
    if (opened) file.close();
    if (opened && !file) {
        std::fprintf(stderr, "tessel diff: %s: cannot be written\n", arguments.output.c_str());
        return kDiffTrouble;
    }
    return status;
}

}  // namespace

void AddDiffCommand(CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<DiffArguments>();
    CLI::App* diff = app.add_subcommand(
        "diff", "Compare two AUTOSAR files into a difference result file (exit 0 equal, 1 different, 2 trouble)");
    diff->add_option("MASTER", arguments->master, "The master AUTOSAR file")->required();
    diff->add_option("MODIFIED", arguments->modified, "The modified AUTOSAR file")->required();
    diff->add_option("-o,--output", arguments->output, "Write the result to this file, not to standard output");
    AddDiffSettings(*diff, arguments->settings, true);
    AddTimingsFlag(*diff, arguments->timings);
    diff->callback([arguments, &exitCode] { exitCode = RunDiff(*arguments); });
}

}  // namespace tessel::cli
