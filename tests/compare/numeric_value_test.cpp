// Texts that read as numbers compare by value in every form AUTOSAR writes,
// exactly: integers of any width, decimals as decimals, and nothing out of
// the range of a double's exponent.
#include <gtest/gtest.h>

#include "compare/numeric_value.h"

namespace tessel::compare {
namespace {

// Both texts must read as numbers; equal says whether their canonical forms are the same string.
struct NumberCase {
    const char* a;
    const char* b;
    bool equal;
};

// gtest finds this through the namespace of NumberCase, so it has to stay beside it. A failing
// case then shows its two texts.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }

class NumericTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumericTest, ComparesByValue) {
    const NumberCase& c = GetParam();
    const std::optional<std::string> a = CanonicalNumber(c.a);
    const std::optional<std::string> b = CanonicalNumber(c.b);
    // An empty optional must not be dereferenced, so the test stops here if either text is
    // refused.
    ASSERT_TRUE(a && b);
    // Values are compared as strings, which works only if each value has a single canonical form:
    // "1.5e1" and "15" must give the same text.
    EXPECT_EQ(*a == *b, c.equal) << *a << " vs " << *b;
}

// Several pairs would come out wrong if compared as doubles: 9007199254740993 rounds to
// 9007199254740992, and 0.10000000000000001 is the same double as 0.1. "0e400" is accepted despite
// its exponent because its value is zero, while "1e400" is refused below.
INSTANTIATE_TEST_SUITE_P(Pairs, NumericTest,
                         testing::Values(NumberCase{"1.0", "1", true}, NumberCase{"0x10", "16", true},
                                         NumberCase{"0b101", "5", true}, NumberCase{"2.5e-3", "0.0025", true},
                                         NumberCase{"-0", "0", true}, NumberCase{"+7", "7", true},
                                         NumberCase{"0X1f", "31", true}, NumberCase{"1", "2", false},
                                         NumberCase{"-1", "1", false},
                                         NumberCase{"18446744073709551615", "18446744073709551614", false},
                                         // Beyond a double's 53 bits of mantissa.
                                         NumberCase{"9007199254740993", "9007199254740992", false},
                                         NumberCase{"0xFFFFFFFFFFFFFFFF", "0xFFFFFFFFFFFFFFFE", false},
                                         NumberCase{"0xFFFFFFFFFFFFFFFF", "18446744073709551615", true},
                                         // Beyond 64 bits.
                                         NumberCase{"0x10000000000000000", "18446744073709551616", true},
                                         NumberCase{"0x10000000000000001", "0x10000000000000000", false},
                                         NumberCase{"-0x10", "-16", true}, NumberCase{"-0x10", "16", false},
                                         NumberCase{"1.10", "1.1", true}, NumberCase{"1.10", "1.01", false},
                                         NumberCase{"0.1", "0.10000000000000001", false},
                                         NumberCase{"1e3", "1000", true}, NumberCase{"007", "7", true},
                                         NumberCase{"1.5e1", "15", true}, NumberCase{"0e400", "0", true},
                                         NumberCase{"1e308", "1E+308", true}, NumberCase{"1e-307", "0.1e-306", true}));

// The whole text has to be a number. "1 " fails by its trailing blank, "0x" and "1e" by the digits
// they lack, "0b2" by a digit that is not binary, and "0x1.8" by a fraction in hexadecimal.
TEST(NumericTest, OtherTextsAreNoNumbers) {
    for (const char* text : {"", "abc", "1.2.3", "0x", "0b2", "1e", ".", "-", "1 ", "true", "0x1.8"})
        EXPECT_FALSE(CanonicalNumber(text).has_value()) << text;
}

TEST(NumericTest, NumbersOutOfRangeAreNoNumbers) {
    // A one and 256 hexadecimal zeros is 2^1024, which takes 1025 bits and is refused. The 256
    // digits F below are 2^1024 - 1, just 1024 bits, and are accepted. For decimals the border
    // lies between 1e308 and 1e309, and at the small end between 1e-307 and 1e-308.
    const std::string bits1025 = "0x1" + std::string(256, '0');
    for (const std::string& text : {std::string("1e400"), std::string("-1e400"), std::string("1e309"),
                                    std::string("1e-308"), std::string("1e100000000000000000000"), bits1025,
                                    "1" + std::string(309, '0')})
        EXPECT_FALSE(CanonicalNumber(text).has_value()) << text;
    EXPECT_TRUE(CanonicalNumber("0x" + std::string(256, 'F')).has_value());
    EXPECT_TRUE(CanonicalNumber("1" + std::string(308, '0')).has_value());
}

// VERSION or REVISION has to be a whole part between hyphens, at the start, middle or end of the
// tag. "CONVERSION" and "VERSIONS" merely contain the letters and do not count.
TEST(NumericTest, VersionsAreTagsOfVersionsAndRevisions) {
    for (const char* tag : {"SW-VERSION", "AR-RELEASE-VERSION", "VERSION", "REVISION-LABEL", "SW-VERSION-X"})
        EXPECT_TRUE(IsVersionTag(tag)) << tag;
    for (const char* tag : {"VALUE", "CONVERSION", "VERSIONS", "V", "INIT-VALUE"}) EXPECT_FALSE(IsVersionTag(tag)) << tag;
}

}  // namespace
}  // namespace tessel::compare
