// UTF-8 and UTF-16 conversion at the COM boundary.
#include <gtest/gtest.h>

#include "platform/system/text.h"

namespace tessel {
namespace {

// Checks conversion in both directions, the replacement of malformed input, and cutting UTF-8 text
// to a byte limit.
TEST(TextTest, RoundTripsEveryPlane) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
    const std::u16string wide = Utf16FromUtf8(text);
    EXPECT_EQ(wide, std::u16string(u"A\u00E9\u20AC\U0001F600"));
    EXPECT_EQ(Utf8FromUtf16(wide), text);
}

TEST(TextTest, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(Utf16FromUtf8("a\xFF" "b"), std::u16string(u"a\uFFFDb"));
    EXPECT_EQ(Utf16FromUtf8("\xC3"), std::u16string(u"\uFFFD"));
    // C0 can never start a valid sequence and AF is then a stray continuation byte, so each gets
    // its own replacement.
    EXPECT_EQ(Utf16FromUtf8("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
    EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextTest, PrefixNeverEndsInsideACharacter) {
    const std::string text = "ab\xE2\x82\xAC";
    EXPECT_EQ(Utf8Prefix(text, 10), text);
    EXPECT_EQ(Utf8Prefix(text, 5), text);
    // The euro sign fills bytes 2 to 4, so a limit of 3 or 4 falls inside it and drops it whole.
    EXPECT_EQ(Utf8Prefix(text, 4), "ab");
    EXPECT_EQ(Utf8Prefix(text, 3), "ab");
    EXPECT_EQ(Utf8Prefix(text, 2), "ab");
}

}  // namespace
}  // namespace tessel
