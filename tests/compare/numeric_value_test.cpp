// Texts that read as numbers compare by value in every form AUTOSAR writes.
#include <gtest/gtest.h>

#include "compare/numeric_value.h"

namespace tessel::compare {
namespace {

struct NumberCase {
    const char* a;
    const char* b;
    bool equal;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }

class NumericTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumericTest, ComparesByValue) {
    const NumberCase& c = GetParam();
    const std::optional<NumericValue> a = ReadNumber(c.a);
    const std::optional<NumericValue> b = ReadNumber(c.b);
    // Both must be numbers before they are dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(NumbersEqual(*a, *b), c.equal);
    // The doubles are compared only for equal pairs, because different numbers may round to the
    // same double: 18446744073709551615 and 18446744073709551614 both become 2 to the power of 64.
    if (c.equal) EXPECT_EQ(a->AsDouble(), b->AsDouble());
}

INSTANTIATE_TEST_SUITE_P(Pairs, NumericTest,
                         testing::Values(NumberCase{"1.0", "1", true}, NumberCase{"0x10", "16", true},
                                         NumberCase{"0b101", "5", true}, NumberCase{"2.5e-3", "0.0025", true},
                                         NumberCase{"-0", "0", true}, NumberCase{"+7", "7", true},
                                         NumberCase{"0X1f", "31", true}, NumberCase{"1", "2", false},
                                         NumberCase{"-1", "1", false},
                                         NumberCase{"18446744073709551615", "18446744073709551614", false}));

TEST(NumericTest, OtherTextsAreNoNumbers) {
    // The whole text has to be a number, so a trailing blank is enough to refuse "1 ". Others stop
    // too early, such as "0x" without digits and "1e" without an exponent, or use a digit outside
    // their base, as "0b2" does.
    for (const char* text : {"", "abc", "1.2.3", "0x", "0b2", "1e", ".", "-", "1 ", "true", "0x1.8"})
        EXPECT_FALSE(ReadNumber(text).has_value()) << text;
}

}  // namespace
}  // namespace tessel::compare
