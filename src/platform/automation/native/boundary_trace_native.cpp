/*
 * Writes trace text by its length, needing no terminating zero.
 */
#include <cstdio>

#include "platform/automation/boundary_trace.h"

namespace tessel {

void WriteDebuggerOutput(std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); }

}  // namespace tessel
