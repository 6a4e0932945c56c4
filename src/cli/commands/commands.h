// The subcommands of the tessel program.
#pragma once

#include <CLI/CLI.hpp>

namespace tessel::cli {

// Registers "check FILE": load a result file and print what was read.
void AddCheckCommand(CLI::App& app, int& exitCode);

// Registers "view FILE": show a result as the two trees of the viewer.
void AddViewCommand(CLI::App& app, int& exitCode);

// Registers "diff MASTER MODIFIED": compare two AUTOSAR files into a result file.
void AddDiffCommand(CLI::App& app, int& exitCode);

// Registers "merge MASTER MODIFIED -o MERGED": the merged file of the decisions.
void AddMergeCommand(CLI::App& app, int& exitCode);

// Registers "run [SCRIPT]": one control driven by a script.
void AddRunCommand(CLI::App& app, int& exitCode);

#ifndef _WIN32
// Registers "browse FILE": the control, interactive, in a terminal.
void AddBrowseCommand(CLI::App& app, int& exitCode);
#endif

}  // namespace tessel::cli
