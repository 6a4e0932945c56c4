/*
 * Converts a UTF-8 line to UTF-16 and sends it to the debugger.
 */
#include "platform/automation/boundary_trace.h"
#include "platform/system/text.h"

namespace tessel {

void WriteDebuggerOutput(std::string_view line) {
    OutputDebugStringW(reinterpret_cast<LPCWSTR>(Utf16FromUtf8(line).c_str()));
}

}  // namespace tessel
