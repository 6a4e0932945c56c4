/*
 * Implements the check subcommand, which loads a result file without a control or window and
 * prints its contents up to a byte limit. A load failure is described on stdout and a cut-off
 * output on stderr, both with exit code 1.
 */
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/output/check_format.h"
#include "cli/commands/commands.h"
#include "cli/output/timings_report.h"
#include "control/diff_view.h"
#include "result/diff_result_loader.h"

namespace tessel::cli {
namespace {

// The default of --max-output: a locator per line grows with the depth, so
// a deep result would print the square of its size.
constexpr std::uint64_t kDefaultMaxOutput = std::uint64_t{1} << 30;

int RunCheck(const std::string& fileName, std::uint64_t maxOutput, bool timings) {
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
    if (WriteLoadedResult(loader, items, out, maxOutput)) return 0;
    // Sends the buffered lines out first, so that on a shared terminal the error follows the last
    // line printed.
    out.Flush();
    std::fprintf(stderr, "error: the output stops here, as its next line would take it past %llu bytes (--max-output)\n",
                 static_cast<unsigned long long>(maxOutput));
    return 1;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
    CLI::App* check = app.add_subcommand("check", "Load a difference result file and print what was read");
    // Held by shared pointers because the options and the callback use these values after this
    // function has returned.
    auto fileName = std::make_shared<std::string>();
    auto timings = std::make_shared<bool>(false);
    auto maxOutput = std::make_shared<std::uint64_t>(kDefaultMaxOutput);
    check->add_option("FILE", *fileName, "The difference result file")->required();
    // The transform rewrites the argument to plain bytes before it is stored. Passing false makes
    // kB 1024, so 2MB becomes 2097152.
    check->add_option("--max-output", *maxOutput,
                      "Stop with an error, exit code 1, before the output would pass this many bytes "
                      "(a number, or with kB, MB or GB of 1024; default 1GB): each line holds the "
                      "element's whole locator, so a deep result prints far more than its size")
        ->transform(CLI::AsSizeValue(false));
    AddTimingsFlag(*check, *timings);
    check->callback([fileName, maxOutput, timings, &exitCode] { exitCode = RunCheck(*fileName, *maxOutput, *timings); });
}

}  // namespace tessel::cli
