/*
 * Defines the view subcommand and runs it. AddViewCommand ties the options to one ViewArguments
 * object, which parsing fills before the callback hands it to RunView. RunView turns it into
 * ViewOptions, loads the file into a ViewModel, and writes both trees to stdout as a single
 * string. The result reaches the caller through exitCode.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "cli/check_format.h"
#include "cli/commands.h"
#include "cli/tree_print.h"
#include "cli/view_model.h"

#ifdef _WIN32
#include <io.h>
// Windows has these functions under underscored names, and the macros let RunView use one spelling
// on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace tessel::cli {
namespace {

// The initial values are what applies when an option is not given: equal elements hidden, the
// other kinds shown.
struct ViewArguments {
    std::string fileName;
    bool showEqual = false;
    bool hideChanges = false;
    bool hideAdded = false;
    bool hideRemoved = false;
    bool hideParentPath = false;
    std::string session = "none";
    bool expandAll = false;
    int width = 120;
    std::string colour = "auto";
    bool dump = false;
};

int RunView(const ViewArguments& arguments) {
    ViewOptions options;
    // The hide flags are turned round here, since the filters say what to show.
    options.filters.showChanges = !arguments.hideChanges;
    options.filters.showAdded = !arguments.hideAdded;
    options.filters.showRemoved = !arguments.hideRemoved;
    options.filters.showEqual = arguments.showEqual;
    options.filters.showParentPathChanges = !arguments.hideParentPath;
    options.developmentSession = arguments.session == "dev";
    options.expandAll = arguments.expandAll;

    ViewModel view;
    const HRESULT result = view.Show(arguments.fileName, options);
    // Returning here is required: after a failed load the view has no trees, and SourceTree would
    // dereference null.
    if (FAILED(result)) {
        std::fputs(FormatLoadFailure(result).c_str(), stdout);
        return 1;
    }
    std::string text;
    if (arguments.dump) {
        text = DumpTrees(view.SourceTree(), view.ChangeTree());
    } else {
        PrintOptions print;
        print.width = arguments.width;
        // With auto, colour depends on stdout being a terminal, so redirected output stays plain.
        // The value never matches neither test.
        print.colour = arguments.colour == "always" || (arguments.colour == "auto" && isatty(fileno(stdout)));
        text = PrintTrees(view.SourceTree(), view.ChangeTree(), print);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace

void AddViewCommand(CLI::App& app, int& exitCode) {
    // The options and the callback use this object after the function has returned, so the
    // lambda's shared pointer keeps it alive.
    auto arguments = std::make_shared<ViewArguments>();
    CLI::App* view = app.add_subcommand("view", "Show a difference result file as the two trees of the viewer");
    view->add_option("FILE", arguments->fileName, "The difference result file")->required();
    view->add_flag("--show-equal", arguments->showEqual, "Show equal elements");
    view->add_flag("--hide-changes", arguments->hideChanges, "Hide changed elements");
    view->add_flag("--hide-added", arguments->hideAdded, "Hide added elements");
    view->add_flag("--hide-removed", arguments->hideRemoved, "Hide removed elements");
    view->add_flag("--hide-parent-path", arguments->hideParentPath, "Hide parent-path changes");
    view->add_option("--session", arguments->session, "The session: none, or dev for a development session")
        ->check(CLI::IsMember({"none", "dev"}));
    view->add_flag("--expand-all", arguments->expandAll, "Expand every row");
    view->add_option("--width", arguments->width, "Width of the picture in columns")->check(CLI::Range(20, 1000));
    view->add_option("--color", arguments->colour, "Colours: auto, always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    view->add_flag("--dump", arguments->dump, "Print the rows of both trees in the machine-readable form");
    // exitCode is held by reference and must outlive the parsing. It is left alone when another
    // subcommand runs.
    view->callback([arguments, &exitCode] { exitCode = RunView(*arguments); });
}

}  // namespace tessel::cli
