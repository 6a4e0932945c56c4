/*
 * Maps a line's first word to the function that runs it, trying the fixed table before the
 * control's methods, and resolves the file names a script gives.
 */
#include "cli/script/script_command.h"

#include "cli/script/host_commands.h"
#include "cli/script/script_call.h"
#include "cli/script/script_input.h"
#include "cli/script/script_methods.h"

namespace tessel::cli {
namespace {

std::string Advise(ScriptContext& context, const ScriptLine& line) { return context.events.Advise(line.tokens); }
std::string Unadvise(ScriptContext& context, const ScriptLine& line) { return context.events.Unadvise(line.tokens); }
std::string On(ScriptContext& context, const ScriptLine& line) { return context.events.On(line.text); }

// A name listed here hides a control method of the same name. "on" takes raw text because its rest
// is another script line, split into tokens only when it runs.
constexpr ScriptCommand kCommands[] = {
    {"dump", RunDump},
    {"layout", RunLayout},
    {"resize", RunResize},
    {"screenshot", RunScreenshot},
    {"clipboard", RunClipboard},
    {"advise", Advise},
    {"unadvise", Unadvise},
    {"on", On, true},
    {"click", RunClick},
    {"dblclick", RunClick},
    {"rclick", RunClick},
    {"button", RunClick},
    {"key", RunKey},
    {"vscroll", RunScrollBar},
    {"hscroll", RunScrollBar},
    {"wheel", RunWheel},
    {"contextmenu", RunContextMenu},
    {"scroll", RunShowScroll},
    {"caret", RunShowCaret},
    {"row", RunShowRow},
};

// Every other name is one of the control's methods.
constexpr ScriptCommand kMethodCall = {"", RunMethodCall};

// Knows both platforms' forms wherever it runs; a colon in second place counts as a drive.
bool IsAbsolute(const std::string& path) {
    return path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
}

}  // namespace

const ScriptCommand* FindScriptCommand(std::string_view name) {
    for (const ScriptCommand& command : kCommands)
        if (name == command.name) return &command;
    return FindScriptMethod(name) ? &kMethodCall : nullptr;
}

// With folder "tests", "a.txt" gives "tests/a.txt", while "/a.txt" and "C:/a.txt" stay as written,
// as does any name when folder is empty.
std::string InFolder(const std::string& folder, const std::string& fileName) {
    return IsAbsolute(fileName) || folder.empty() ? fileName : folder + "/" + fileName;
}

}  // namespace tessel::cli
