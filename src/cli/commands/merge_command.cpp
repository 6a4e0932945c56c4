/*
 * Merges two AUTOSAR files into one by decisions that come from a decision file or from one choice
 * for the whole tree. RunMerge compares the files into a temporary result, loads that into a view,
 * sets the decisions on the view's items and has WriteMergedFile write the output from the two
 * files and the decided top item. The order is fixed: the decisions need the loaded items, and the
 * merge needs the decisions. The compared files stay in memory from the comparison until
 * WriteMergedFile takes them over. A step that fails ends the command with exit code 2.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/output/check_format.h"
#include "cli/commands/commands.h"
#include "cli/commands/diff_run.h"
#include "cli/commands/merged_file.h"
#include "cli/output/timings_report.h"
#include "compare/input_file.h"
#include "control/diff_view.h"
#include "merge/decision_file.h"

namespace tessel::cli {
namespace {

constexpr const char* kDecisionFileHelp = R"(The decision file is the text tessel browse writes with w: one object a
line, two blanks a level, its decision, type, short name (empty for an
object without one) and path; here the lines of the two components' content
are left out:

overwrite AUTOSAR  /AUTOSAR
  merge-import AR-PACKAGES  /AUTOSAR/AR-PACKAGES
    merge-import AR-PACKAGE Swcs /AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME="Swcs"]
      merge-import ELEMENTS  /AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME="Swcs"]/ELEMENTS
        overwrite APPLICATION-SW-COMPONENT-TYPE NewCtrl /AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME="Swcs"]/ELEMENTS/APPLICATION-SW-COMPONENT-TYPE[./SHORT-NAME="NewCtrl"]
        keep APPLICATION-SW-COMPONENT-TYPE OldCtrl /AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME="Swcs"]/ELEMENTS/APPLICATION-SW-COMPONENT-TYPE[./SHORT-NAME="OldCtrl"]

The decisions: keep (the master's element stays: a removed one stays, an
added one stays out), overwrite (the modified element is taken: an added one
comes in, a removed one goes, a changed value is replaced), merge-import and
merge-loaded (mixed: the lines below decide). A line is matched among the
lines below its parent's by type and path; every object of the comparison
but the equal ones needs its line.

References of the merged file to elements of either file that the decisions
left out are told on standard error with their lines.)";

struct MergeArguments {
    std::string master;
    std::string modified;
    std::string output;
    // Empty when --decisions was not given.
    std::string decisionFile;
    bool keepAll = false;
    bool overwriteAll = false;
    DiffSettings settings;
    bool strict = false;
    bool timings = false;
};

// Returns the exit code so that a failing step can print its message and leave RunMerge in one
// statement.
int Trouble(const std::string& message) {
    std::fprintf(stderr, "tessel merge: %s\n", message.c_str());
    return kDiffTrouble;
}

int RunMerge(const MergeArguments& arguments) {
    // Counts the sources given: --decisions with --keep-all makes 2 and none of them makes 0, and
    // both are refused. Past this check, at most one of the decision steps further down applies.
    const int sources = (arguments.decisionFile.empty() ? 0 : 1) + (arguments.keepAll ? 1 : 0) +
                        (arguments.overwriteAll ? 1 : 0);
    if (sources != 1)
        return Trouble("the decisions come from exactly one of --decisions FILE, --keep-all and --overwrite-all");
    // Refused before anything is compared, since writing the merged file truncates what the output
    // names.
    if (NamesAnInput(arguments.output, arguments.master, arguments.modified))
        return Trouble(arguments.output + ": is one of the files merged, and is not overwritten");
    std::vector<merge::DecisionLine> decisions;
    if (!arguments.decisionFile.empty()) {
        // Read as the files merged are: a file on a disk of a size to be read.
        std::string text;
        // A value returned is the message of the failure; without one, text holds the file.
        if (const std::optional<std::string> failure = compare::ReadInputFile(arguments.decisionFile, text))
            return Trouble(*failure);
        merge::DecisionError error;
        // Parsed before the comparison, so a malformed line is reported as FILE:LINE without
        // waiting for two large files to be compared.
        if (!merge::ReadDecisions(text, decisions, error))
            return Trouble(arguments.decisionFile + ":" + std::to_string(error.line) + ": " + error.message);
    }
    PhaseReport report(arguments.timings);
    // A decision on the whole tree makes the equal elements no different:
    // the result then leaves them out, and the merge is the same.
    DiffSettings settings = arguments.settings;
    // Changed in a copy, and that copy goes to both the comparison and WriteMergedFile: the merge
    // follows the result through the files and needs the settings the result was made with.
    if (decisions.empty()) settings.equal = "none";
    // On the heap because ownership moves on: the comparison fills the files through the plain
    // pointer, and WriteMergedFile later takes them and frees them before it reads the merged file
    // again.
    auto files = std::make_unique<compare::ComparedFiles>();
    TemporaryResult result(arguments.master, arguments.modified, settings, "tessel merge", files.get(),
                                 report.clock());
    // False for a failed comparison and also for a result that was not written completely.
    if (!result.shown()) return kDiffTrouble;
    // The decisions are made as a host makes them, on the control's view of
    // the result in a development session.
    DiffView view;
    view.developmentSession = true;
    view.phaseClock = report.clock();
    const HRESULT loaded = view.DisplayDifferences(result.fileName());
    // The clock times the view's loading only; the decisions are timed by the scope opened below.
    view.phaseClock = nullptr;
    // The view has read the file by now, so it can go whether loading succeeded or not.
    result.Remove();
    if (FAILED(loaded)) return Trouble(FormatLoadFailure(loaded));
    // Also guards the front() below, which must not be called on an empty list.
    if (view.resultItems().empty()) return Trouble("the comparison has no result");
    // Refers to an item reached through the view, so decisions made on the view are seen through
    // it, and the view has to live until the merge is written.
    const DiffResultItem& top = *view.resultItems().front();
    PhaseScope phase(report.clock(), "decisions");
    if (arguments.keepAll) view.DecideAll(KeepWorkspaceObject);
    if (arguments.overwriteAll) view.DecideAll(OverwriteWorkspaceObject);
    if (!decisions.empty()) {
        merge::DecisionError error;
        // Here the lines are matched with the objects of the comparison, so a well-formed file can
        // still fail, again with the line at fault.
        if (!merge::ApplyDecisions(decisions, top, error))
            return Trouble(arguments.decisionFile + ":" + std::to_string(error.line) + ": " + error.message);
    }
    // Ends the decisions phase before WriteMergedFile opens a scope of its own on the same clock.
    phase.Next({});
    const MergedFile merged = WriteMergedFile(arguments.output, std::move(files), settings, top, report.clock());
    if (!merged.written) return Trouble(merged.message);
    // Empty when nothing dangles. The references go to standard error, so standard output carries
    // just the line of counts.
    std::fputs(DanglingText(arguments.output, merged).c_str(), stderr);
    std::printf("%s: %zu from the master, %zu from the modified file, %zu dangling references\n",
                arguments.output.c_str(), merged.counts.fromMaster, merged.counts.fromModified,
                merged.dangling.size());
    // Differences between the inputs do not count here: two dangling references give 1 under
    // --strict and 0 without it, though the merged file is written in both cases.
    return arguments.strict && !merged.dangling.empty() ? kDiffDifferent : 0;
}

}  // namespace

void AddMergeCommand(CLI::App& app, int& exitCode) {
    // Shared with the callback, because the options write into these fields only when main parses
    // the command line.
    auto arguments = std::make_shared<MergeArguments>();
    CLI::App* merge = app.add_subcommand(
        "merge", "Merge two AUTOSAR files by the decisions on their differences (exit 0 written, 1 written with "
                 "dangling references under --strict, 2 trouble)");
    merge->add_option("MASTER", arguments->master, "The master AUTOSAR file (the workspace)")->required();
    merge->add_option("MODIFIED", arguments->modified, "The modified AUTOSAR file")->required();
    merge->add_option("-o,--output", arguments->output, "The merged file to write")->required();
    merge->add_option("--decisions", arguments->decisionFile, "The decisions, as tessel browse writes them (w)");
    merge->add_flag("--keep-all", arguments->keepAll, "Keep the master's version of everything (KeepWorkspaceAll)");
    merge->add_flag("--overwrite-all", arguments->overwriteAll,
                    "Take the modified version of everything (OverwriteWorkspaceAll)");
    AddDiffSettings(*merge, arguments->settings, true);
    merge->add_flag("--strict", arguments->strict, "Exit 1 when a reference of the merged file dangles");
    AddTimingsFlag(*merge, arguments->timings);
    merge->footer(kDecisionFileHelp);
    merge->callback([arguments, &exitCode] { exitCode = RunMerge(*arguments); });
}

}  // namespace tessel::cli
