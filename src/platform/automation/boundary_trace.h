// The trace of the boundary guard, for a host developer who wants to see why
// a call of ours failed: off unless the environment variable TESSEL_TRACE,
// or else the value "Trace" of HKEY_CURRENT_USER\Software\Calvara\Tessel,
// names where it goes: "debug" for the debugger's output (standard error
// natively), anything else a file that each line is appended to. Every
// failing HRESULT a guarded method answers becomes one line with the code,
// the method and the reason. The setting is read at each failure, so that
// it can be switched on while a host runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/com.h"

namespace tessel {

// The line the trace writes for a failure, ending in its one line break.
std::string BoundaryTraceLine(HRESULT failure, std::string_view method, std::string_view reason);

// Writes the line of a method that threw; nothing while the trace is off.
void TraceBoundaryException(HRESULT failure, const char* method, const char* reason) noexcept;

// Writes the line of a method that answered a failure: the reason is the
// description of the error information it set, which stays set for its
// caller. Nothing while the trace is off.
void TraceBoundaryFailure(HRESULT failure, const char* method) noexcept;

// Writes line to the debugger's output (OutputDebugString), natively to
// standard error: the part that differs per platform.
void WriteDebuggerOutput(std::string_view line);

}  // namespace tessel
