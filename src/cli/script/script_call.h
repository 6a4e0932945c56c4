// A line that calls one of the control's automation methods: its tokens
// bound to the [in] arguments, the call through IDispatch::Invoke as a
// script engine makes it, and "<Method> -> 0xXXXXXXXX" with every [out]
// argument as " name=value", and a merge result handed out below the line.
#pragma once

#include "cli/script/script_command.h"

namespace tessel::cli {

std::string RunMethodCall(ScriptContext& context, const ScriptLine& line);

}  // namespace tessel::cli
