// Leaf texts read as numbers, for the comparison by value: decimal, 0x hex,
// 0b binary and exponent forms, with an optional sign. Every way of writing
// one number gives one text, so that numbers compare and hash exactly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessel::compare {

// The number the text reads as, written one way: a sign for a negative
// number, its significant decimal digits and, when it is not 0, "e" and the
// power of ten of the last digit ("0x10" and "16.0" give "16", "1.10" gives
// "11e-1"). Nothing when the text is no number, or a number out of range: a
// decimal power beyond -307 to 308, or an integer of more than 1024 bits.
std::optional<std::string> CanonicalNumber(std::string_view text);

// Whether texts of elements or attributes of this tag are versions, which
// read as decimals ("1.10") but are no numbers.
bool IsVersionTag(std::string_view tag);

}  // namespace tessel::compare
