/*
 * Reads leaf texts as numbers and compares them by value. ReadNumber strips the sign and base
 * prefix, tries an exact 64-bit integer and falls back to a double for decimal forms. NumbersEqual
 * stays exact between integers and compares as doubles once a real is involved.
 */
#include "compare/numeric_value.h"

#include <charconv>
#include <string>

namespace tessel::compare {
namespace {

// All or nothing: "12a" fails because reading stops before the end, and a value beyond 64 bits
// fails as out of range.
std::optional<std::uint64_t> ReadDigits(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Checks the form first because from_chars would also take "inf", "nan" or a second minus sign.
// ".5" and "5." pass; "." and "1e" do not.
bool IsDecimalReal(std::string_view text) {
    std::size_t i = 0;
    std::size_t mantissa = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissa;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissa;
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == exponent) return false;
    }
    return i == text.size();
}

}  // namespace

double NumericValue::AsDouble() const {
    const double value = integral ? static_cast<double>(magnitude) : real;
    // -0 and 0 are one number.
    if (value == 0) return 0;
    // A real already carries its sign from ReadNumber; only the magnitude still needs it.
    return negative && integral ? -value : value;
}

std::optional<NumericValue> ReadNumber(std::string_view text) {
    NumericValue number;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        number.negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" is no number.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) base = 16;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) base = 2;
    if (base != 10) text.remove_prefix(2);
    if (const std::optional<std::uint64_t> integer = ReadDigits(text, base)) {
        number.integral = true;
        number.magnitude = *integer;
        // "-0" must equal "0", and NumbersEqual compares the signs.
        if (number.magnitude == 0) number.negative = false;
        return number;
    }
    // A decimal integer too large for 64 bits, such as 18446744073709551616, goes on as a double.
    if (base != 10 || !IsDecimalReal(text)) return std::nullopt;
    // from_chars reads the C locale's form whatever the process locale is.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.real);
    if (error != std::errc() && error != std::errc::result_out_of_range) return std::nullopt;
    if (number.negative) number.real = -number.real;
    return number;
}

bool NumbersEqual(const NumericValue& a, const NumericValue& b) {
    // As doubles, 9007199254740993 and 9007199254740992 would be the same.
    if (a.integral && b.integral) return a.magnitude == b.magnitude && a.negative == b.negative;
    return a.AsDouble() == b.AsDouble();
}

}  // namespace tessel::compare
