#include <cstdio>
#include <string>

#include "cli/output/check_format.h"
#include "cli/commands/commands.h"
#include "cli/output/timings_report.h"
#include "control/diff_view.h"
#include "result/diff_result_loader.h"

namespace tessel::cli {
namespace {

int RunCheck(const std::string& fileName, bool timings) {
    PhaseReport report(timings);
    DiffResultItemList items;
    DiffResultLoader loader(ControlErrorSource(), report.clock());
    const HRESULT result = loader.Load(fileName, &items);
    if (FAILED(result)) {
        std::fputs(FormatLoadFailure(result).c_str(), stdout);
        return 1;
    }
    const PhaseScope output(report.clock(), "output");
    TextOutput out(stdout, TextOutput::Mode::kText);
    WriteLoadedResult(loader, items, out);
    return 0;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
    CLI::App* check = app.add_subcommand("check", "Load a difference result file and print what was read");
    auto fileName = std::make_shared<std::string>();
    auto timings = std::make_shared<bool>(false);
    check->add_option("FILE", *fileName, "The difference result file")->required();
    AddTimingsFlag(*check, *timings);
    check->callback([fileName, timings, &exitCode] { exitCode = RunCheck(*fileName, *timings); });
}

}  // namespace tessel::cli
