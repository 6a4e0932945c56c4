/*
 * Implements the browse subcommand: checks for a terminal, compares two files first when a second
 * is given, then makes the session and hands the loading to RunBrowseTerminal as a callback. The
 * callback runs while the screen is up, so its result code is kept in a local and reported after
 * the screen is gone.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/browse/browse_session.h"
#include "cli/browse/browse_terminal.h"
#include "cli/output/check_format.h"
#include "cli/commands/commands.h"
#include "cli/commands/diff_run.h"
#include "cli/output/timings_report.h"
#include "platform/system/process.h"

namespace tessel::cli {
namespace {

struct BrowseArguments {
    std::string fileName;
    std::string modifiedFile;
    DiffSettings diffSettings;
    std::string colour = "auto";
    bool timings = false;
};

int RunBrowse(const BrowseArguments& arguments) {
    // Both ends are needed, as keys are read from stdin and the screen is drawn on stdout. A pipe
    // on either gives exit code 2.
    if (!IsTerminal(stdin) || !IsTerminal(stdout)) {
        std::fputs("tessel browse: needs a terminal; tessel view prints the trees instead\n", stderr);
        return 2;
    }
    // Printed once the terminal is given back: the phases of the load.
    PhaseReport report(arguments.timings);
    // Two AUTOSAR files: compared first, into a result that goes with the run.
    std::optional<TemporaryResult> compared;
    // Built from the names given by the user, because a comparison is loaded from a temporary file
    // whose name would mean nothing in the header.
    std::string title = arguments.fileName;
    if (!arguments.modifiedFile.empty()) {
        const PhaseScope comparison(report.clock(), "comparison");
        compared.emplace(arguments.fileName, arguments.modifiedFile, arguments.diffSettings, "tessel browse");
        if (!compared->shown()) return kDiffTrouble;
        title += " : " + arguments.modifiedFile;
    }
    PhaseScope phase(report.clock(), "window");
    std::unique_ptr<BrowseSession> session = BrowseSession::Create(BrowseGeometry{});
    if (!session) {
        std::fputs("tessel browse: the control cannot be made\n", stderr);
        return 1;
    }
    if (compared) session->SetComparedFiles(arguments.fileName, arguments.modifiedFile, arguments.diffSettings);
    phase.Next({});
    // The session's control is made in the program: its view is at hand.
    DiffView& view = *session->target().DirectView();
    // Stays S_OK if the terminal cannot be opened, since load is then not called and no load
    // failure is printed.
    HRESULT loaded = S_OK;
    const int exitCode = RunBrowseTerminal(*session, arguments.colour != "never", title, [&] {
        view.phaseClock = report.clock();
        loaded = session->Load(compared ? compared->fileName() : arguments.fileName, title);
        // Cleared after the load so that browsing is not timed.
        view.phaseClock = nullptr;
        // The temporary result goes as soon as the load ends, whether it succeeded or not, rather
        // than staying on disk while the user browses.
        if (compared) compared->Remove();
        return SUCCEEDED(loaded);
    });
    // Told once the terminal is back to the shell's.
    if (FAILED(loaded)) std::fputs(FormatLoadFailure(loaded).c_str(), stdout);
    return exitCode;
}

}  // namespace

void AddBrowseCommand(CLI::App& app, int& exitCode) {
    // Shared with the callback because parsing happens after this function returns, and the
    // options write into the same object. The caller's exitCode must outlive the parse.
    auto arguments = std::make_shared<BrowseArguments>();
    CLI::App* browse = app.add_subcommand("browse", "Browse a difference result file in the terminal, as the control");
    browse->add_option("FILE", arguments->fileName, "The difference result file (or the master AUTOSAR file)")
        ->required();
    browse->add_option("MODIFIED", arguments->modifiedFile, "The modified AUTOSAR file: FILE and it are compared");
    browse->add_option("--color", arguments->colour, "Colours: auto or never (NO_COLOR also turns them off)")
        ->check(CLI::IsMember({"auto", "never"}));
    AddDiffSettings(*browse, arguments->diffSettings, true);
    AddTimingsFlag(*browse, arguments->timings);
    browse->callback([arguments, &exitCode] { exitCode = RunBrowse(*arguments); });
}

}  // namespace tessel::cli
