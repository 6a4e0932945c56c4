/*
 * Brings a number text to one canonical form, so that equal numbers become equal strings without
 * rounding. CanonicalNumber takes off the sign, then gets plain decimal digits and a power of ten
 * from DecimalDigits (hex and binary) or ReadDecimal (the rest). It strips zeros at both ends,
 * adjusts the power and checks the range. IsVersionTag stands apart and looks only at a tag's
 * name.
 */
#include "compare/numeric_value.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessel::compare {
namespace {

constexpr int kLowestPower = -307;
constexpr int kHighestPower = 308;
constexpr std::size_t kMostBits = 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The decimal digits of an integer written in base 2 or 16, most
// significant first; nothing when a digit is wrong or the number too large.
std::optional<std::string> DecimalDigits(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    for (const char c : digits)
        if (DigitValue(c) >= base) return std::nullopt;
    // For digits that are all zeros the search gives npos, and min turns that into the full
    // length. No limb is then made and the result is "0".
    const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    digits.remove_prefix(lead);
    const std::size_t bitsPerDigit = base == 16 ? 4 : 1;
    if (digits.size() * bitsPerDigit > kMostBits) return std::nullopt;
    // Little-endian 32-bit limbs.
    std::vector<std::uint32_t> limbs;
    for (const char c : digits) {
        std::uint64_t carry = static_cast<std::uint64_t>(DigitValue(c));
        // Multiplies the whole number by the base and adds the digit, lowest limb first. For "1F"
        // the single limb goes from 1 to 1 * 16 + 15 = 31.
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t next = static_cast<std::uint64_t>(limb) * static_cast<std::uint64_t>(base) + carry;
            limb = static_cast<std::uint32_t>(next);
            carry = next >> 32;
        }
        if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    std::string decimal;
    while (!limbs.empty()) {
        std::uint64_t remainder = 0;
        // One long division by 10 from the highest limb down, whose remainder is the next decimal
        // digit, lowest first. 31 gives 1 and then 3, hence the reversal at the end.
        for (std::size_t i = limbs.size(); i-- > 0;) {
            const std::uint64_t value = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(value / 10);
            remainder = value % 10;
        }
        decimal += static_cast<char>('0' + remainder);
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }
    std::reverse(decimal.begin(), decimal.end());
    return decimal.empty() ? std::string("0") : decimal;
}

// Reads [digits][.digits][e[sign]digits] into its digits and the power of
// ten of the last of them; false when the text has another form.
bool ReadDecimal(std::string_view text, std::string& digits, long long& power) {
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i])) digits += text[i++];
    long long fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            digits += text[i++];
            ++fraction;
        }
    }
    if (digits.empty()) return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        const std::size_t start = i;
        // Beyond this no text's digits bring a power back into range.
        while (i < text.size() && IsDigit(text[i])) {
            // Further digits are read but no longer counted, so a very long exponent cannot
            // overflow.
            if (exponent < 1000000000000000LL) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == start) return false;
        if (negative) exponent = -exponent;
    }
    // Each digit behind the point lowers the power by one: "1.10" gives the digits "110" and the
    // power -2.
    power = exponent - fraction;
    return i == text.size();
}

}  // namespace

std::optional<std::string> CanonicalNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::string digits;
    long long power = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X' || text[1] == 'b' || text[1] == 'B')) {
        std::optional<std::string> decimal = DecimalDigits(text.substr(2), text[1] == 'x' || text[1] == 'X' ? 16 : 2);
        if (!decimal) return std::nullopt;
        digits = std::move(*decimal);
    } else if (!ReadDecimal(text, digits, power)) {
        return std::nullopt;
    }
    const std::size_t lead = digits.find_first_not_of('0');
    // Zero leaves before the sign and the range are looked at, so "-0" and "0e999" both give "0".
    if (lead == std::string::npos) return std::string("0");
    digits.erase(0, lead);
    const std::size_t last = digits.find_last_not_of('0');
    // Each zero cut from the end raises the power by one: "110" with -2 becomes "11" with -1,
    // written "11e-1".
    power += static_cast<long long>(digits.size() - 1 - last);
    digits.erase(last + 1);
    // The power of ten of the first digit.
    const long long leading = power + static_cast<long long>(digits.size()) - 1;
    if (leading < kLowestPower || leading > kHighestPower) return std::nullopt;
    std::string canonical = negative ? "-" + digits : digits;
    if (power != 0) canonical += "e" + std::to_string(power);
    return canonical;
}

// Compares the words between hyphens, in capitals only: "SW-VERSION" is a version tag,
// "SW-VERSIONS" is not.
bool IsVersionTag(std::string_view tag) {
    // By whole words, so that a CONVERSION is no version.
    while (!tag.empty()) {
        const std::size_t hyphen = tag.find('-');
        const std::string_view word = tag.substr(0, hyphen);
        if (word == "VERSION" || word == "REVISION") return true;
        if (hyphen == std::string_view::npos) break;
        tag.remove_prefix(hyphen + 1);
    }
    return false;
}

}  // namespace tessel::compare
