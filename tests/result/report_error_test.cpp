// The error reporter: message formatting and the thread's error information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/messages.h"
#include "result/report_error.h"
#include "support/error_info.h"

namespace tessel {
namespace {

TEST(ReportErrorTest, FormatsTheTemplateIntoTheThreadErrorInfo) {
    // E_FAIL is passed twice for different ends: the third argument is the code to return, while
    // the braced list fills the template's conversions in order, here the hexadecimal code and
    // then the text.
    const HRESULT result = ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, E_FAIL, {E_FAIL, "it broke"});
    EXPECT_EQ(result, E_FAIL);
    const test::ThreadError error = test::TakeThreadError();
    // An ASSERT, because the comparisons below mean nothing without an error object.
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.description, "COM-Error code 0x80004005 during Tessel call.\n\nit broke");
    EXPECT_TRUE(IsEqualGUID(error.guid, test::TestErrorSource().iid));
    EXPECT_EQ(error.source, test::TestErrorSource().source);
    // Reading takes the error away.
    EXPECT_FALSE(test::TakeThreadError().present);
}

TEST(ReportErrorTest, ParserMessageHasItsLayout) {
    // The value has its top bit set, so it is written as unsigned and cast to the signed HRESULT.
    // The message must show it as the same eight digits, not as a negative number.
    const HRESULT code = static_cast<HRESULT>(0xC00CE225u);
    ZReportError(test::TestErrorSource(), IDS_XML_PARSER_ERROR, code, {code, "file.xml", "bad element", 12L, 7L});
    EXPECT_EQ(test::TakeThreadError().description,
              "XML-Parser Error code 0xC00CE225 in file file.xml.\r\n\r\nbad element\r\nLine 12, Column 7\r\n");
}

TEST(ReportErrorTest, ZeroCodeBecomesDispException) {
    // The result and the message take their codes from different arguments. S_OK as the result is
    // replaced, so that a reported error never returns success, while the 0 in the list is printed
    // as it is.
    EXPECT_EQ(ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, S_OK, {0, ""}), DISP_E_EXCEPTION);
    EXPECT_EQ(test::TakeThreadError().description, "COM-Error code 0x0 during Tessel call.\n\n");
}

TEST(ReportErrorTest, LongMessagesAreCutAt4095Bytes) {
    const std::string reason(5000, 'r');
    ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, E_FAIL, {E_FAIL, reason});
    const std::string description = test::TakeThreadError().description;
    // The text before the reason is 47 bytes, so 4048 of the 5000 letters remain. One-byte
    // characters can be cut anywhere, which is why the size is exact here.
    EXPECT_EQ(description.size(), 4095u);
    EXPECT_EQ(description.substr(0, 8), "COM-Erro");
}

// A file name of one "a" and 2100 two-byte characters: the cut at 4095 bytes
// falls inside a character, which is dropped whole.
TEST(ReportErrorTest, CutNeverSplitsACharacter) {
    // The single "a" makes the cut fall badly. After 47 bytes of template text and the "a", 4047
    // bytes are left, an odd number: 2023 characters fill 4046 of them and the message ends at
    // 4094. Without the "a", 2024 characters would fit exactly and nothing would be tested.
    std::string name = "a";
    for (int i = 0; i < 2100; ++i) name += "\xC3\xA9";
    ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, E_FAIL, {E_FAIL, name});
    const std::string description = test::TakeThreadError().description;
    EXPECT_LE(description.size(), 4095u);
    EXPECT_GE(description.size(), 4094u);
    // These three bytes are U+FFFD in UTF-8, the character that a conversion puts in place of a
    // broken sequence such as half of a two-byte character.
    EXPECT_EQ(description.find("\xEF\xBF\xBD"), std::string::npos) << "a character that was never there";
    EXPECT_EQ(description.substr(description.size() - 2), "\xC3\xA9");
}

// Message 107 too long for 4095 bytes: the reason is cut first, then the
// file name, and the frame with the position stays whole, whatever the
// texts hold.
TEST(ReportErrorTest, ParserMessageCutsItsTextsAndKeepsItsPosition) {
    struct CutCase {
        const char* name;
        std::string file;
        std::string reason;
        std::string start;  // what the message starts with
        std::string end;    // and ends with
    };
    // At 4201 bytes this text is too long for a message even alone, so as a file name it has to be
    // cut itself after the reason is gone.
    std::string longName = "a";
    for (int i = 0; i < 2100; ++i) longName += "\xC3\xA9";
    const std::string frameEnd = "\r\nLine 12, Column 7\r\n";
    // The third case shows the order of the cuts: its expected end has the file name's full stop
    // and blank line followed directly by frameEnd, so "bad element" is dropped entirely although
    // it is short.
    const std::vector<CutCase> cases = {
        {"a long reason", "file.xml", std::string(5000, 'r'),
         "XML-Parser Error code 0x80004005 in file file.xml.\r\n\r\nrrrr", "rrrr" + frameEnd},
        {"a long reason of two-byte characters", "file.xml", longName,
         "XML-Parser Error code 0x80004005 in file file.xml.\r\n\r\na\xC3\xA9", "\xC3\xA9" + frameEnd},
        {"a long file name", longName, "bad element",
         "XML-Parser Error code 0x80004005 in file a\xC3\xA9", "\xC3\xA9.\r\n\r\n" + frameEnd},
    };
    for (const CutCase& c : cases) {
        ZReportError(test::TestErrorSource(), IDS_XML_PARSER_ERROR, E_FAIL, {E_FAIL, c.file, c.reason, 12L, 7L});
        const std::string description = test::TakeThreadError().description;
        EXPECT_LE(description.size(), 4095u) << c.name;
        // The lower bound keeps the cut from taking more than it must: at most one byte is lost,
        // when a two-byte character does not fit.
        EXPECT_GE(description.size(), 4094u) << c.name;
        EXPECT_TRUE(description.starts_with(c.start)) << c.name << ": " << description.substr(0, 80);
        EXPECT_TRUE(description.ends_with(c.end)) << c.name << ": " << description.substr(description.size() - 40);
        EXPECT_EQ(description.find("\xEF\xBF\xBD"), std::string::npos) << c.name << ": a character never there";
        // A cut message must still split into its fields, as the parser tests rely on the frame
        // around the texts.
        EXPECT_TRUE(test::ParseParserMessage(description).matched) << c.name;
    }
}

// A NUL in a reason (an encoding name quoted from the file) would end the
// message for whoever reads it as a C string; a reason's own line end (as
// MSXML ends its reasons) would double the template's.
TEST(ReportErrorTest, ParserMessageShowsNoNulAndOneLineEnd) {
    // The length is given because a view made from the literal alone would end at the NUL. The 40
    // bytes include the NUL and the closing line end; the message shows the first as a backslash
    // and a zero and drops the second in favour of the template's own.
    ZReportError(test::TestErrorSource(), IDS_XML_PARSER_ERROR, E_FAIL,
                 {E_FAIL, "file.xml", std::string_view("The encoding \"ab\0cd\" is not supported.\r\n", 40), 1L, 30L});
    EXPECT_EQ(test::TakeThreadError().description,
              "XML-Parser Error code 0x80004005 in file file.xml.\r\n\r\n"
              "The encoding \"ab\\0cd\" is not supported.\r\nLine 1, Column 30\r\n");
}

struct TemplateCase {
    const char* name;
    const char* format;
    std::vector<MessageArgument> arguments;
    const char* expected;
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class FormatTemplateTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(FormatTemplateTest, FillsEachConversionOnce) {
    const TemplateCase& c = GetParam();
    std::string result;
    // A braced list has its length fixed in the source, so the vector is spelled out by size. The
    // default branch reads two elements, so a case may hold at most two arguments.
    switch (c.arguments.size()) {
        case 0: result = FormatMessageTemplate(c.format, {}); break;
        case 1: result = FormatMessageTemplate(c.format, {c.arguments[0]}); break;
        default: result = FormatMessageTemplate(c.format, {c.arguments[0], c.arguments[1]}); break;
    }
    EXPECT_EQ(result, c.expected);
}

// A conversion whose argument is missing or of the wrong kind stays in the text as written, as
// does a lone percent sign at the end. Inserted text is not scanned again, so the `%s` inside the
// first argument of TextIsNotAFormat does not use up "b".
INSTANTIATE_TEST_SUITE_P(
    Templates, FormatTemplateTest,
    testing::Values(TemplateCase{"HexCode", "0x%lX", {MessageArgument(E_FAIL)}, "0x80004005"},
                    TemplateCase{"NegativeLine", "%ld", {MessageArgument(-3L)}, "-3"},
                    TemplateCase{"Percent", "100%% of %s", {MessageArgument("x")}, "100% of x"},
                    // Text from a file never acts as a format.
                    TemplateCase{"TextIsNotAFormat", "%s|%s", {MessageArgument("%s%n"), MessageArgument("b")},
                                 "%s%n|b"},
                    TemplateCase{"MissingArgument", "%s and %ld", {MessageArgument("a")}, "a and %ld"},
                    TemplateCase{"WrongKind", "%ld", {MessageArgument("a")}, "%ld"},
                    TemplateCase{"TrailingPercent", "50%", {}, "50%"}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel
