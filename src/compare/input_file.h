// How a comparison's input files are read, for every command that compares
// or merges AUTOSAR files: as the loader reads a result file (a file on a
// disk only, its size checked before a byte is read), with the same reasons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "compare/autosar_tree.h"

namespace tessel::compare {

// The largest input, in bytes: a tree counts the offsets of its texts in 31 bits.
inline constexpr std::uint64_t kMaxInputSize = TextRef::kArenaBit - 1;

// Reads the file with the UTF-8 name into bytes; when it cannot, the
// message "NAME: cannot be read: REASON". Throws only std::bad_alloc.
std::optional<std::string> ReadInputFile(const std::string& fileName, std::string& bytes);

}  // namespace tessel::compare
