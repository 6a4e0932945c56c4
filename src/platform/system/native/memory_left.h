// How much more memory the process may take before an allocation fails: what
// its limits of address space and data (ulimit -v, ulimit -d) leave. Without
// such a limit, allocations do not fail (the system overcommits) and nothing
// is told.
#pragma once

#include <cstdint>
#include <optional>

namespace tessel {

std::optional<std::uint64_t> MemoryLeft();

}  // namespace tessel
