// Leaf texts read as numbers, for the comparison by value: decimal, 0x hex,
// 0b binary and exponent forms, with an optional sign.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessel::compare {

// A number as read: integers exactly, anything else as a double.
struct NumericValue {
    bool integral = false;
    bool negative = false;
    std::uint64_t magnitude = 0;
    double real = 0;

    // The value as a double, for hashing: equal numbers give equal doubles.
    double AsDouble() const;
};

// The number the text reads as, or nothing when it is not a number.
std::optional<NumericValue> ReadNumber(std::string_view text);

bool NumbersEqual(const NumericValue& a, const NumericValue& b);

}  // namespace tessel::compare
