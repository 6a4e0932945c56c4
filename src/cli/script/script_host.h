// A host for one control, driven by a script of commands, one per line: the
// tool a host developer tries the control with, and the form of the
// control's acceptance checks.
//
// A line is an automation method of the control with its [in] arguments,
// separated by blanks (strings in double quotes with the escapes of
// "tessel check", numbers in decimal, enumerations by number or name, null for
// a null pointer, also in place of an [out] argument), or one of the host's
// own commands. Each call prints "<Method> -> 0xXXXXXXXX" and then, for every
// [out] argument, " name=value" (cli/script/script_call.h). The host's own
// commands are on the window (cli/script/host_commands.h), input to the trees
// (cli/script/script_input.h) and the control's events
// (cli/script/script_events.h), all in one table (cli/script/script_command.h).
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/script/script_events.h"
#include "cli/hosting/script_target.h"

namespace tessel::cli {

class ScriptHost {
public:
    static constexpr int kWindowWidth = 600;
    static constexpr int kWindowHeight = 400;

    // folder is where relative file names in the script are taken from.
    ScriptHost(std::string folder, std::ostream& out);

    // A control made directly, driven straight through the C++ object;
    // false when the control or its window cannot be made.
    bool Start();
    // The control of the target; false for none.
    bool Start(std::unique_ptr<ScriptTarget> target);
    // Runs every line: 0, or 2 after the first line that cannot be parsed
    // (reported as "error line N: <why>").
    int Run(std::istream& script);
    // From then on Run prints how long each line that is not blank or a
    // comment took, named by its number and first word, and the peak memory
    // at the end, on standard error (cli/output/timings_report.h).
    void TimeEachLine() { timeLines_ = true; }

private:
    // An empty answer, or why the line cannot be run.
    std::string RunLine(std::string_view line);
    std::string folder_;
    std::ostream& out_;
    std::unique_ptr<ScriptTarget> target_;
    // Disconnects its sinks before the control goes.
    std::unique_ptr<ScriptEvents> events_;
    bool timeLines_ = false;
};

}  // namespace tessel::cli
