#pragma once

#include <cstdint>
#include <string_view>

namespace tessel {

// The kind of one difference element; the numbers are fixed.
enum DiffResultKind : std::int32_t {
    ADDED = 0,
    CHANGED = 1,
    REMOVED = 2,
    OTHER = 3,
    NO_AUTOSAR = 4,
    EQUAL = 5,
};

std::string_view KindName(DiffResultKind kind);

}  // namespace tessel
