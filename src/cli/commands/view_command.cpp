/*
 * Shows a difference result on standard output, either loaded from a file or made on the spot by
 * comparing two files. AddViewCommand binds the command line to one ViewArguments, and its
 * callback hands that to RunView once parsing is done. RunView translates the arguments into
 * ViewOptions, runs the comparison first when a second file is named, and lets ShowResult load,
 * filter and lay out the view. Only then is the output written, as exported text, dump or picture.
 * Its result reaches the caller through the exitCode reference.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/output/check_format.h"
#include "cli/commands/commands.h"
#include "cli/commands/diff_run.h"
#include "cli/commands/show_result.h"
#include "cli/output/text_output.h"
#include "cli/output/timings_report.h"
#include "cli/output/tree_print.h"
#include "platform/system/process.h"
#include "tree/text_export.h"
#include "support/tree_walk.h"

namespace tessel::cli {
namespace {

// The command line as parsed. The initial values are what holds when an option is not given, and
// the checks in AddViewCommand limit the session and the colour to fixed words, so RunView tests
// for those words alone.
struct ViewArguments {
    std::string fileName;
    // With it, fileName is the master AUTOSAR file and their comparison is shown.
    std::string modifiedFile;
    // Read only when modifiedFile is not empty; viewing a finished result file ignores them.
    DiffSettings diffSettings;
    bool showEqual = false;
    bool hideChanges = false;
    bool hideAdded = false;
    bool hideRemoved = false;
    bool hideParentPath = false;
    std::string session = "none";
    bool expandAll = false;
    // The terminal's when not given and the picture goes to one.
    std::optional<int> width;
    std::string colour = "auto";
    bool dump = false;
    bool text = false;
    // The rules stay as typed here, in the order given; RulesOf splits the ones that are pairs.
    std::vector<std::string> naming;
    std::vector<std::string> inlining;
    std::vector<std::string> inverseInlining;
    std::vector<std::string> ignoring;
    std::vector<std::string> hiding;
    std::vector<std::string> grouping;
    bool keepAll = false;
    bool overwriteAll = false;
    bool decisionColours = false;
    bool timings = false;
};

// "KEY=VALUE", split at the first "=" (atLast: the last one).
std::pair<std::string, std::string> SplitPair(const std::string& text, bool atLast) {
    // "A=B=C" gives "A" and "B=C" at the first "=", but "A=B" and "C" at the last. Without any "="
    // the position is npos, and npos + 1 wraps to 0, so both halves would be the whole text; the
    // pairOf checks on the pair options keep such values from getting here.
    const std::size_t equals = atLast ? text.rfind('=') : text.find('=');
    return {text.substr(0, equals), text.substr(equals + 1)};
}

RuleSet RulesOf(const ViewArguments& arguments) {
    RuleSet rules;
    for (const std::string& rule : arguments.naming) {
        auto [tag, name] = SplitPair(rule, false);
        // A tag has one name: when two rules name the same tag, the later one replaces the
        // earlier.
        rules.namingRules[tag] = std::move(name);
    }
    rules.inliningTags = arguments.inlining;
    rules.inverseInliningTags = arguments.inverseInlining;
    rules.ignoringTags = arguments.ignoring;
    rules.hidingTags = arguments.hiding;
    // A group path may hold "=", a tag never does.
    for (const std::string& rule : arguments.grouping) {
        auto [path, tag] = SplitPair(rule, true);
        // A path may be given several times; its tags add up in the order given instead of
        // replacing each other.
        rules.groupingRules[path].push_back(std::move(tag));
    }
    return rules;
}

// The whole tree as the control exports it: both labels, every node, one
// line at a time.
void WriteTreeText(const DiffView& view, TextOutput& out) {
    // Without a root nothing is written, and the command still ends as a success if the flush
    // does.
    if (view.rootNode() == nullptr) return;
    std::string line;
    WalkPreOrder(*view.rootNode(), [&](const DiffTreeNode& node) {
        line.clear();
        AppendText(node, TextExportOptions{.source = true, .change = true}, line);
        out += line;
        return true;
    });
}

// The clamp keeps to the range that --width accepts, so a terminal of 10 columns gives 20 and one
// of 1500 gives 1000. Output with no terminal behind it gets 120.
int DefaultWidth() {
    const std::optional<int> columns = TerminalColumns(stdout);
    return columns ? std::clamp(*columns, 20, 1000) : 120;
}

int RunView(const ViewArguments& arguments) {
    ViewOptions options;
    // The hiding flags are negated, since the filters say what shows. With no flags given,
    // everything shows but the equal elements.
    options.filters.showChanges = !arguments.hideChanges;
    options.filters.showAdded = !arguments.hideAdded;
    options.filters.showRemoved = !arguments.hideRemoved;
    options.filters.showEqual = arguments.showEqual;
    options.filters.showParentPathChanges = !arguments.hideParentPath;
    options.developmentSession = arguments.session == "dev";
    options.expandAll = arguments.expandAll;
    options.rules = RulesOf(arguments);
    // With neither flag decideAll stays empty and ShowResult skips its decision step. The parser
    // refuses both flags together, so the order of these two lines does not matter.
    if (arguments.keepAll) options.decideAll = KeepWorkspaceObject;
    if (arguments.overwriteAll) options.decideAll = OverwriteWorkspaceObject;

    // Declared ahead of the scopes that use its clock, so that it is destroyed after them, the
    // output's included.
    PhaseReport report(arguments.timings);
    options.phases = report.clock();
    // Lives outside the block below because its file name is still needed when the view loads.
    std::optional<TemporaryResult> compared;
    if (!arguments.modifiedFile.empty()) {
        // The scope closes with this block, so the comparison's phase is over before ShowResult
        // starts its own phases.
        const PhaseScope comparison(options.phases, "comparison");
        compared.emplace(arguments.fileName, arguments.modifiedFile, arguments.diffSettings, "tessel view");
        if (!compared->shown()) return kDiffTrouble;
    }
    DiffView view;
    const HRESULT result = ShowResult(view, compared ? compared->fileName() : arguments.fileName, options);
    // Comes before the failure check, so that the temporary result goes whether or not the load
    // worked. From here on the output relies on the view alone.
    if (compared) compared->Remove();
    if (FAILED(result)) {
        // The text is built from the code and the error information that the load left on this
        // thread, and goes to standard output like the result would.
        std::fputs(FormatLoadFailure(result).c_str(), stdout);
        return 1;
    }
    // Declared before the output, so that its last block is written inside.
    const PhaseScope output(options.phases, "output");
    if (arguments.text) {
        // The export's own CR LF reach the output unchanged on Windows too.
        TextOutput out(stdout, TextOutput::Mode::kBytes);
        WriteTreeText(view, out);
        // The flush is checked here so that output which could not be written ends in 1, not 0.
        return out.Flush() ? 0 : 1;
    }
    TextOutput out(stdout, TextOutput::Mode::kText);
    // The width and the colour choice matter to the picture only; the dump takes just the decision
    // colours.
    if (arguments.dump) {
        WriteDump(*view.sourceTree(), *view.changeTree(), arguments.decisionColours, out);
    } else {
        PrintOptions print;
        // A given width wins over the terminal's: --width 80 stays 80 in a window of 200 columns.
        print.width = arguments.width.value_or(DefaultWidth());
        // With "auto", colours go to a terminal but not into a pipe or a file; "always" puts them
        // there too, and "never" fails both tests.
        print.colour = arguments.colour == "always" || (arguments.colour == "auto" && IsTerminal(stdout));
        print.decisionColours = arguments.decisionColours;
        WritePicture(*view.sourceTree(), *view.changeTree(), print, out);
    }
    return 0;
}

}  // namespace

void AddViewCommand(CLI::App& app, int& exitCode) {
    // The options write straight into these fields during the parse, after this function has
    // returned. The callback's copy of the pointer keeps them alive until then.
    auto arguments = std::make_shared<ViewArguments>();
    CLI::App* view = app.add_subcommand("view", "Show a difference result file as the two trees of the viewer");
    view->add_option("FILE", arguments->fileName, "The difference result file, or the master AUTOSAR file")->required();
    view->add_option("MODIFIED", arguments->modifiedFile, "The modified AUTOSAR file: FILE and it are compared");
    view->add_flag("--show-equal", arguments->showEqual, "Show equal elements");
    view->add_flag("--hide-changes", arguments->hideChanges, "Hide changed elements");
    view->add_flag("--hide-added", arguments->hideAdded, "Hide added elements");
    view->add_flag("--hide-removed", arguments->hideRemoved, "Hide removed elements");
    view->add_flag("--hide-parent-path", arguments->hideParentPath, "Hide parent-path changes");
    view->add_option("--session", arguments->session, "The session: none, or dev for a development session")
        ->check(CLI::IsMember({"none", "dev"}));
    view->add_flag("--expand-all", arguments->expandAll, "Expand every row");
    view->add_option("--width", arguments->width, "Width of the picture in columns (default: the terminal's, else 120)")->check(CLI::Range(20, 1000));
    view->add_option("--color", arguments->colour, "Colours: auto, always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    CLI::Option* dump =
        view->add_flag("--dump", arguments->dump, "Print the rows of both trees in the machine-readable form");
    view->add_flag("--text", arguments->text, "Print the whole tree as the control exports text: TAB between the labels, CR LF")
        ->excludes(dump);
    const auto pairOf = [](const std::string& what) {
        return CLI::Validator(
            [what](std::string& value) {
                const std::size_t equals = value.find('=');
                // A validator answers with an empty string to accept and a message to refuse. "=B"
                // is refused because its "=" is at 0, while "A=" passes with an empty second half.
                return equals == std::string::npos || equals == 0 ? "expected " + what : std::string();
            },
            what);
    };
    // One value per occurrence, so that a rule never swallows FILE.
    const auto rule = [view](const char* name, std::vector<std::string>& values, const char* help) {
        return view->add_option(name, values, help)->allow_extra_args(false);
    };
    rule("--naming", arguments->naming, "Show TAG as NAME in the labels (repeatable)")->check(pairOf("TAG=NAME"));
    rule("--inline", arguments->inlining, "Show what a TAG reference names beside it (repeatable)");
    rule("--inverse-inline", arguments->inverseInlining,
         "Show the object holding a TAG reference below what it names (repeatable)");
    rule("--ignore", arguments->ignoring, "Leave out elements with TAG (repeatable)");
    rule("--hide", arguments->hiding, "Hide the level of TAG, keeping its content (repeatable)");
    rule("--group", arguments->grouping, "Gather the elements with TAG under the group row PATH (repeatable)")
        ->check(pairOf("PATH=TAG"));
    // Kept in a variable so that --overwrite-all can exclude it; one tree takes one decision.
    CLI::Option* keepAll =
        view->add_flag("--keep-all", arguments->keepAll, "In a development session, keep every workspace object");
    view->add_flag("--overwrite-all", arguments->overwriteAll,
                   "In a development session, overwrite every workspace object")
        ->excludes(keepAll);
    view->add_flag("--decision-colours", arguments->decisionColours,
                   "Show merge decisions as grey text, as view mode 1 does");
    AddDiffSettings(*view, arguments->diffSettings, false);
    AddTimingsFlag(*view, arguments->timings);
    // Captures exitCode by reference, so the caller's variable has to outlive the parse.
    view->callback([arguments, &exitCode] { exitCode = RunView(*arguments); });
}

}  // namespace tessel::cli
