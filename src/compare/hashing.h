// The hashing of the comparison: element keys and subtree hashes are sums
// and combinations of mixed 64-bit values.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tessel::compare {

// The finaliser of splitmix64: every input bit reaches every output bit.
inline std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

inline std::uint64_t HashText(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace tessel::compare
