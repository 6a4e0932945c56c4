// The look at a file's markup before it is parsed: start tags with too many
// attributes, wherever the file's encoding or its comments, sections and
// values would hide them, and nothing refused that a result may hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "result/markup_check.h"

namespace tessel {
namespace {

using Kind = MarkupFinding::Kind;
using namespace std::string_literals;

// Values are empty by default, so Attributes(2) is ` a0="" a1=""`. Names differ within one call,
// and the leading space lets the text follow a tag name.
std::string Attributes(std::size_t count, const std::string& value = "") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"" + value + "\"";
    return text;
}

// The text in UTF-16 or UCS-4 of the given byte order: ASCII only.
std::string Widened(const std::string& text, std::size_t width, bool bigEndian) {
    // Each character becomes one unit with its byte at the low end and zeros elsewhere: `<` at
    // width 2 is 3C 00 in little-endian order and 00 3C in big-endian order. No byte order mark is
    // added; the cases that need one put it in front themselves.
    std::string wide;
    for (char c : text) {
        std::string unit(width, '\0');
        unit[bigEndian ? width - 1 : 0] = c;
        wide += unit;
    }
    return wide;
}

// Line and column count from 1. They keep their zeros in the cases that expect kNone, where the
// test does not compare them.
struct MarkupCase {
    const char* name;
    std::string bytes;
    Kind kind;
    long line = 0;
    long column = 0;
};

// GoogleTest finds this through the namespace of MarkupCase and prints the name in place of the
// raw bytes, so it has to stay in the same namespace as the type.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

const std::string kTooMany = "<RESULT" + Attributes(kMaxAttributes + 1) + "/>";
const std::string kJpDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>\n";

// Columns count characters, not bytes. In Utf8CountsCharacters three characters of markup and two
// of text, five bytes long, put the tag at column 6, not 9. A byte order mark takes no column. In
// ShiftJisPairs `\x81]` is one character, so the first `]>` does not close the section, which runs
// on over `<!--` to the next `]]>`; the tag then stands at column 23. Read byte by byte, the
// section would close early and the comment would hide the tag.
std::vector<MarkupCase> MarkupCases() {
    return {
        {"AsManyAsAllowed", "<RESULT" + Attributes(kMaxAttributes) + "/>", Kind::kNone},
        {"OneTooMany", kTooMany, Kind::kTooManyAttributes, 1, 1},
        {"PlaceOfTheTag", "<?xml version=\"1.0\"?>\r\n<RESULT>\r\n  <X a=\"1\"/>\n\n <A" + Attributes(200) + ">",
         Kind::kTooManyAttributes, 5, 2},
        {"ManyTagsOfFewAttributes", [] {
             std::string text = "<RESULT>";
             // The limit holds for each tag on its own: 1000 tags of 8 attributes make 8000 in the
             // file, and nothing may be refused. A count not reset between tags would fail here.
             for (int i = 0; i < 1000; ++i) text += "<A" + Attributes(8) + "/>";
             return text + "</RESULT>";
         }(),
         Kind::kNone},
        {"InAComment", "<RESULT><!-- -- " + kTooMany + " --></RESULT>", Kind::kNone},
        {"InACdataSection", "<RESULT><![CDATA[ ]] > " + kTooMany + " ]]></RESULT>", Kind::kNone},
        {"InAnInstruction", "<?xml version=\"1.0\"?><?pi ? > " + kTooMany + " ?><RESULT/>", Kind::kNone},
        {"AfterAComment", "<!-- a -->" + kTooMany, Kind::kTooManyAttributes, 1, 11},
        {"AfterACdataSection", "<R><![CDATA[]]]]>" + kTooMany + "</R>", Kind::kTooManyAttributes, 1, 18},
        {"EqualsInValues", "<RESULT x=\"" + std::string(500, '=') + "\" y='==' z=\"a=b\"/>", Kind::kNone},
        {"ValuesHoldingTheTagsEnd", "<RESULT x=\">\" y='>'" + Attributes(kMaxAttributes - 1) + "/>",
         Kind::kTooManyAttributes, 1, 1},
        {"QuotesOutsideValues", "<RESULT \"" + Attributes(kMaxAttributes + 1) + "/>", Kind::kTooManyAttributes, 1, 1},
        {"SpacesAroundEquals", "<RESULT" + std::string([] {
             std::string text;
             for (std::size_t i = 0; i <= kMaxAttributes; ++i) text += " a" + std::to_string(i) + " =\n '' ";
             return text;
         }()) + "/>",
         Kind::kTooManyAttributes, 1, 1},
        {"EndTagsAndText", "<RESULT>" + std::string(300, '=') + "</RESULT " + std::string(300, '=') + ">", Kind::kNone},
        {"Latin1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<R \xFC=''>" + kTooMany,
         Kind::kTooManyAttributes, 2, 9},
        {"Utf8CountsCharacters", "<R>\xC3\xBC\xE2\x82\xAC" + kTooMany, Kind::kTooManyAttributes, 1, 6},
        {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + kTooMany, Kind::kTooManyAttributes, 1, 1},
        {"Utf16LittleEndianMark", "\xFF\xFE" + Widened("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + kTooMany, 2, false),
         Kind::kTooManyAttributes, 2, 1},
        {"Utf16BigEndianMark", "\xFE\xFF" + Widened("<R>" + kTooMany, 2, true), Kind::kTooManyAttributes, 1, 4},
        {"Utf16WithoutMark", Widened("<?xml version=\"1.0\"?>" + kTooMany, 2, false), Kind::kTooManyAttributes, 1, 22},
        {"Ucs4", Widened("<?xml version=\"1.0\"?>" + kTooMany, 4, true), Kind::kTooManyAttributes, 1, 22},
        {"Utf16Allowed", "\xFF\xFE" + Widened("<RESULT" + Attributes(kMaxAttributes) + "/>", 2, false), Kind::kNone},
        // A pair of 7-bit bytes may look like a quote: they are one character.
        {"Iso2022JpPairs", kJpDeclaration + "<R v=\"\x1B$B\x22\x21\x1B(B\"" + Attributes(kMaxAttributes) + "/>",
         Kind::kTooManyAttributes, 2, 1},
        {"Iso2022JpAllowed", kJpDeclaration + "<R v=\"\x1B$B\x22\x21\x22\x22\x1B(B\"" + Attributes(kMaxAttributes - 1) +
                                 "/>",
         Kind::kNone},
        // A Shift_JIS character may end in "]": it ends no CDATA section.
        {"ShiftJisPairs",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<R><![CDATA[\x81]]><!--]]>" + kTooMany + "</R>",
         Kind::kTooManyAttributes, 2, 23},
        {"Doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE R [<!ENTITY e \"<A" + Attributes(10) + ">\">]><R>&e;</R>",
         Kind::kDoctype, 2, 1},
        {"DoctypeInAComment", "<!-- <!DOCTYPE R> --><R/>", Kind::kNone},
    };
}

class MarkupCheckTest : public testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupCheckTest, FindsWhatRefusesTheFile) {
    const MarkupCase& c = GetParam();
    const MarkupFinding finding = CheckMarkup(c.bytes);
    EXPECT_EQ(finding.kind, c.kind);
    // A finding of kNone has no place to compare.
    if (c.kind == Kind::kNone) return;
    EXPECT_EQ(finding.line, c.line);
    EXPECT_EQ(finding.column, c.column);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Files, MarkupCheckTest, testing::ValuesIn(MarkupCases()),
                         [](const testing::TestParamInfo<MarkupCase>& info) { return info.param.name; });

// The encodings whose markup the check cannot read, and those that a file's
// first bytes contradict, are named.
TEST(MarkupCheckEncodings, WhatCannotBeReadIsRefused) {
    struct Case {
        std::string bytes;
        const char* encoding;
        long line;
    };
    // The encoding is expected as the declaration spells it, except for EBCDIC, whose bytes hold
    // no readable declaration. The line tells what was refused: 1 where the declaration or the
    // first bytes settle it, 2 where ISO-2022-JP itself is accepted and an escape or shift in the
    // text after it cannot be followed.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n+ADw-R" + Attributes(200) + "/>", "UTF-7", 1},
        {"<?xml version='1.0' encoding='IBM037'?><R/>", "IBM037", 1},
        {"\x4C\x6F\xA7\x94\x93\x40", "EBCDIC", 1},
        {"\xFF\xFE" + Widened("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 2, false) + kTooMany, "ISO-8859-1", 1},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><R/>", "windows-1252", 1},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><R/>", "UTF-16", 1},
        // Escapes and shifts to sets whose bytes ISO-2022-JP does not read as pairs.
        {kJpDeclaration + "<R>\x1B(I\x3C</R>", "ISO-2022-JP", 2},
        {kJpDeclaration + "<R>\x0E\x3C\x0F</R>", "ISO-2022-JP", 2},
    };
    for (const Case& c : cases) {
        const MarkupFinding finding = CheckMarkup(c.bytes);
        EXPECT_EQ(finding.kind, Kind::kUnreadableEncoding) << c.encoding;
        EXPECT_EQ(finding.encoding, c.encoding);
        EXPECT_EQ(finding.line, c.line) << c.encoding;
    }
}

TEST(MarkupCheckEncodings, EncodingsOfPlainAsciiMarkupAreRead) {
    // The list has single-byte encodings, encodings of byte pairs and one that switches by
    // escapes; UTF-8 stands in both cases because encoding names do not depend on case.
    for (const char* encoding : {"UTF-8", "utf-8", "US-ASCII", "ISO-8859-15", "windows-1252", "EUC-JP", "Shift_JIS",
                                 "GB18030", "Big5", "KOI8-R", "ISO-2022-JP"}) {
        // The two bytes in the value are no valid UTF-8, yet the UTF-8 entries expect kNone too:
        // the check looks for markup and does not validate text.
        const std::string bytes = "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n<R a=\"\xA4\xA2\"/>";
        EXPECT_EQ(CheckMarkup(bytes).kind, Kind::kNone) << encoding;
        // The same start with a refused tag after it shows that kNone above came from reading the
        // markup and not from giving up on the encoding.
        EXPECT_EQ(CheckMarkup(bytes + kTooMany).kind, Kind::kTooManyAttributes) << encoding;
    }
}

// One pass, whatever the count: a million attributes are refused at the
// first one too many.
TEST(MarkupCheckSize, AMillionAttributesAreRefused) {
    std::string bytes = "<RESULT";
    // An attribute takes at most 11 bytes, two for ` a`, up to six digits and three for `=''`, so
    // the whole text stays below 12 million bytes and is built without reallocating.
    bytes.reserve(12'000'000);
    for (int i = 0; i < 1'000'000; ++i) bytes += " a" + std::to_string(i) + "=''";
    bytes += "/>";
    const MarkupFinding finding = CheckMarkup(bytes);
    EXPECT_EQ(finding.kind, Kind::kTooManyAttributes);
    EXPECT_EQ(finding.line, 1);
}

}  // namespace
}  // namespace tessel
