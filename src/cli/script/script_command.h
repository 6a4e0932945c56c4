// The commands a script line may start with, in one table: the control's
// automation methods, input to its trees, its events and the host's own
// commands. A line's first word finds its command; the command then takes
// the rest of the line, split into tokens, or as it stands.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/hosting/script_target.h"
#include "cli/script/script_events.h"
#include "cli/script/script_tokens.h"

namespace tessel::cli {

// What a command works on.
struct ScriptContext {
    ScriptTarget& target;
    ScriptEvents& events;
    std::ostream& out;
    // Where relative file names of the script are taken from.
    const std::string& folder;
};

// One line: its first word and the rest, as text and, for a command that
// takes tokens, split into them.
struct ScriptLine {
    std::string_view name;
    std::string_view text;
    const std::vector<Token>& tokens;
};

// Runs a line; an empty answer, or why it cannot be run.
using ScriptRunner = std::string (*)(ScriptContext& context, const ScriptLine& line);

struct ScriptCommand {
    std::string_view name;
    ScriptRunner run;
    // The rest of the line is taken as it stands, not split into tokens.
    bool takesText = false;
};

// The command a line's first word names (exactly as written), or null.
const ScriptCommand* FindScriptCommand(std::string_view name);

// A file name of the script, taken relative to its folder.
std::string InFolder(const std::string& folder, const std::string& fileName);

}  // namespace tessel::cli
