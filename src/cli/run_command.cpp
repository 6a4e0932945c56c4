/*
 * Adds the "run" subcommand, which feeds a script from a file or standard input to a ScriptHost
 * and stores its result as the exit code. A script file is read whole before the host starts; an
 * unreadable file or a failed start prints an error and gives 1.
 */
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "cli/commands.h"
#include "cli/script_host.h"
#include "platform/process.h"

namespace tessel::cli {
namespace {

// The folder part of a file name, either separator; empty for a bare name.
std::string FolderOf(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash);
}

int RunScript(const std::string& scriptName) {
    std::istringstream file;
    if (!scriptName.empty()) {
        const std::optional<std::string> text = ReadWholeFile(scriptName);
        if (!text) {
            std::cout << "error: cannot read " << scriptName << "\n";
            return 1;
        }
        file.str(*text);
    }
    // The host gets the script's own folder, "tests" for "tests/a.txt", and an empty one for
    // standard input.
    ScriptHost host(FolderOf(scriptName), std::cout);
    if (!host.Start()) {
        std::cout << "error: the control's window cannot be made\n";
        return 1;
    }
    return host.Run(scriptName.empty() ? std::cin : file);
}

}  // namespace

void AddRunCommand(CLI::App& app, int& exitCode) {
    auto script = std::make_shared<std::string>();
    CLI::App* run = app.add_subcommand("run", "Drive one control by a script of automation calls and host commands");
    run->add_option("SCRIPT", *script, "The script; standard input when left out");
    // The callback runs after this function has returned: it shares ownership of the name, but
    // exitCode is a reference and must outlive the parsing.
    run->callback([script, &exitCode] { exitCode = RunScript(*script); });
}

}  // namespace tessel::cli
