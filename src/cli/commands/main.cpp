// tessel: the command-line tool over the viewer's core.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "platform/system/process.h"

int main(int argc, char** argv) {
    const tessel::ComApartment apartment;
    CLI::App app{"tessel: views the differences of a difference result file"};
    app.require_subcommand(1);
    // File names start with "/" natively: never read them as Windows-style options.
    app.allow_windows_style_options(false);
    int exitCode = 0;
    tessel::cli::AddCheckCommand(app, exitCode);
    tessel::cli::AddViewCommand(app, exitCode);
    tessel::cli::AddDiffCommand(app, exitCode);
    tessel::cli::AddMergeCommand(app, exitCode);
    tessel::cli::AddRunCommand(app, exitCode);
#ifndef _WIN32
    tessel::cli::AddBrowseCommand(app, exitCode);
#endif
    // File names are taken as UTF-8, like every text.
    std::vector<std::string> arguments = tessel::CommandLineArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    argc = static_cast<int>(pointers.size());
    argv = pointers.data();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help goes to standard output and succeeds; a usage error is told
        // on standard error and, like every trouble, exits 2.
        return app.exit(error) == 0 ? 0 : 2;
    } catch (const std::bad_alloc&) {
        // Memory can run out anywhere in a command's own work (a dump, the
        // output): the command then ends with a message rather than an abort.
        std::fputs("error: not enough memory\n", stderr);
        return 2;
    }
    return exitCode;
}
