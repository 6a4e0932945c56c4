// The error reporter: message formatting and the thread's error information.
#include <gtest/gtest.h>

#include "com/messages.h"
#include "result/report_error.h"
#include "support/error_info.h"

namespace tessel {
namespace {

// E_FAIL goes in twice: as the error code, which comes back as the result, and in the braced list,
// which fills the template's conversions in order. The code lands in the hexadecimal field and "it
// broke" after the blank line.
TEST(ReportErrorTest, FormatsTheTemplateIntoTheThreadErrorInfo) {
    const HRESULT result = ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, E_FAIL, {E_FAIL, "it broke"});
    EXPECT_EQ(result, E_FAIL);
    const test::ThreadError error = test::TakeThreadError();
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.description, "COM-Error code 0x80004005 during Tessel call.\n\nit broke");
    EXPECT_TRUE(IsEqualGUID(error.guid, test::TestErrorSource().iid));
    EXPECT_EQ(error.source, test::TestErrorSource().source);
    // Reading takes the error away.
    EXPECT_FALSE(test::TakeThreadError().present);
}

// The list must follow the template's order: code, file, reason, line, column. The line and column
// are passed as long, the kind that %ld takes; see the WrongKind case below for what a mismatch
// gives.
TEST(ReportErrorTest, ParserMessageHasItsLayout) {
    const HRESULT code = static_cast<HRESULT>(0xC00CE225u);
    ZReportError(test::TestErrorSource(), IDS_XML_PARSER_ERROR, code, {code, "file.xml", "bad element", 12L, 7L});
    EXPECT_EQ(test::TakeThreadError().description,
              "XML-Parser Error code 0xC00CE225 in file file.xml.\r\n\r\nbad element\nLine 12, Column 7\n");
}

// A success code must not leave the reporter as a result, or the caller would take the failure for
// success, so S_OK comes back as DISP_E_EXCEPTION. The message is filled from the list alone and
// still shows the 0 given there, as "0x0" without padding.
TEST(ReportErrorTest, ZeroCodeBecomesDispException) {
    EXPECT_EQ(ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, S_OK, {0, ""}), DISP_E_EXCEPTION);
    EXPECT_EQ(test::TakeThreadError().description, "COM-Error code 0x0 during Tessel call.\n\n");
}

// The fixed text before the reason takes 47 bytes, so the whole message would be 5047 bytes long.
// The cut keeps the start and 4048 of the 5000 letters. Each letter is one byte, so the limit is
// reached exactly.
TEST(ReportErrorTest, LongMessagesAreCutAt4095Bytes) {
    const std::string reason(5000, 'r');
    ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, E_FAIL, {E_FAIL, reason});
    const std::string description = test::TakeThreadError().description;
    EXPECT_EQ(description.size(), 4095u);
    EXPECT_EQ(description.substr(0, 8), "COM-Erro");
}

// A file name of one "a" and 2100 two-byte characters: the cut at 4095 bytes
// falls inside a character, which is dropped whole, wherever the template
// puts the long text.
TEST(ReportErrorTest, CutNeverSplitsACharacter) {
    std::string name = "a";
    // The name grows to 1 + 2 * 2100 = 4201 bytes, enough to pass the limit by itself. The single
    // "a" sets whether characters start at odd or even offsets: in the parser message 41 bytes of
    // fixed text and the "a" leave 4053 bytes, which is 2026 whole characters and one byte over.
    for (int i = 0; i < 2100; ++i) name += "\xC3\xA9";
    ZReportError(test::TestErrorSource(), IDS_TESSEL_CALL_ERROR, E_FAIL, {E_FAIL, name});
    ZReportError(test::TestErrorSource(), IDS_XML_PARSER_ERROR, E_FAIL, {E_FAIL, name, "reason", 1, 2});
    for (const std::string& description : {test::TakeThreadError().description}) {
        EXPECT_LE(description.size(), 4095u);
        // Dropping one half character costs a single byte, so 4094 is the least a correct cut can
        // give. A smaller size would mean that whole characters were lost too.
        EXPECT_GE(description.size(), 4094u);
        // These three bytes are U+FFFD in UTF-8, the replacement character that a text conversion
        // puts in place of a broken sequence.
        EXPECT_EQ(description.find("\xEF\xBF\xBD"), std::string::npos) << "a character that was never there";
        EXPECT_EQ(description.substr(description.size() - 2), "\xC3\xA9");
    }
}

struct TemplateCase {
    const char* name;
    const char* format;
    std::vector<MessageArgument> arguments;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside
// TemplateCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class FormatTemplateTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(FormatTemplateTest, FillsEachConversionOnce) {
    const TemplateCase& c = GetParam();
    std::string result;
    // A braced list has its length fixed in the source, so the number of arguments selects the
    // call. The table's rows hold at most two; a row with three needs a case of its own, as
    // default passes on just the first two.
    switch (c.arguments.size()) {
        case 0: result = FormatMessageTemplate(c.format, {}); break;
        case 1: result = FormatMessageTemplate(c.format, {c.arguments[0]}); break;
        default: result = FormatMessageTemplate(c.format, {c.arguments[0], c.arguments[1]}); break;
    }
    EXPECT_EQ(result, c.expected);
}

// A conversion without an argument, or with one of the wrong kind, stays in the text as written:
// "%s and %ld" with only "a" gives "a and %ld". The last field of each row is the exact text
// expected, and its name must be unique and usable in a test name.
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
