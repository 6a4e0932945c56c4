// The script host's own commands, on the control's window and trees:
//   dump               both trees as "tessel view --dump" prints them, at the
//                      control's real size, with the colours of its custom drawing
//   layout             each tree's place in the control's window
//   resize W H         the control's window at a new size
//   screenshot FILE    the window's pixels as a bitmap (Windows and Wine only)
//   clipboard          the clipboard's text, quoted, or none
#pragma once

#include "cli/script/script_command.h"

namespace tessel::cli {

std::string RunDump(ScriptContext& context, const ScriptLine& line);
std::string RunLayout(ScriptContext& context, const ScriptLine& line);
std::string RunResize(ScriptContext& context, const ScriptLine& line);
std::string RunScreenshot(ScriptContext& context, const ScriptLine& line);
std::string RunClipboard(ScriptContext& context, const ScriptLine& line);

}  // namespace tessel::cli
