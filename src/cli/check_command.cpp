/*
 * Loads one result file and prints its contents or the reason for the failure, both to standard
 * output, with exit code 0 or 1.
 */
#include <cstdio>
#include <string>

#include "cli/check_format.h"
#include "cli/commands.h"
#include "control/diff_view.h"
#include "result/diff_result_loader.h"

namespace tessel::cli {
namespace {

int RunCheck(const std::string& fileName) {
    DiffResultItemList items;
    DiffResultLoader loader(ControlErrorSource());
    const HRESULT result = loader.Load(fileName, &items);
    if (FAILED(result)) {
        // Formatted straight after the load, because the description comes from the thread's error
        // information, which later calls could replace.
        std::fputs(FormatLoadFailure(result).c_str(), stdout);
        return 1;
    }
    TextOutput out(stdout, TextOutput::Mode::kText);
    WriteLoadedResult(loader, items, out);
    return 0;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
    CLI::App* check = app.add_subcommand("check", "Load a difference result file and print what was read");
    // Shared with the callback, which runs during parsing, after this function has returned.
    auto fileName = std::make_shared<std::string>();
    check->add_option("FILE", *fileName, "The difference result file")->required();
    check->callback([fileName, &exitCode] { exitCode = RunCheck(*fileName); });
}

}  // namespace tessel::cli
