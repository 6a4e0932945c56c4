// The text escapes of "tessel check" and the other outputs, and how they show an HRESULT.
#include <gtest/gtest.h>

#include "cli/output/check_format.h"
#include "cli/output/escape.h"
#include "cli/output/result_code.h"
#include "platform/automation/com_ptr.h"
#include "result/diff_result_loader.h"
#include "support/error_info.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

TEST(EscapeTextTest, EscapesQuotesBackslashesAndControlCharacters) {
    EXPECT_EQ(cli::EscapeText("plain"), "plain");
    EXPECT_EQ(cli::EscapeText("a\"b\\c"), "a\\\"b\\\\c");
    EXPECT_EQ(cli::EscapeText("1\n2\r3\t4"), "1\\n2\\r3\\t4");
    // The length is given so that exactly these three bytes are passed.
    EXPECT_EQ(cli::EscapeText(std::string("\x01\x1F\x7F", 3)), "\\x01\\x1F\\x7F");
    EXPECT_EQ(cli::EscapeText("\xC3\xA9"), "\xC3\xA9");
    // C2 9B is the UTF-8 form of the control character U+009B, so both its bytes are escaped,
    // while C2 A0, a no-break space, stays. The literal is split because "b" would otherwise be
    // read as another hex digit.
    EXPECT_EQ(cli::EscapeText("a\xC2\x9B" "b\xC2\xA0"), "a\\xC2\\x9Bb\xC2\xA0");
    // A lead byte with nothing behind it is copied as it stands.
    EXPECT_EQ(cli::EscapeText("ab\xC2"), "ab\xC2");
    EXPECT_EQ(cli::EscapeText("long plain run\x01then more\x02"), "long plain run\\x01then more\\x02");
    EXPECT_EQ(cli::EscapeText("\\\"\n", cli::Escape::kBackslashes), "\\\\\"\\n");
    EXPECT_EQ(cli::EscapeText("\\\"\n", cli::Escape::kControlOnly), "\\\"\\n");
}

TEST(QuotedTextTest, QuotesAndEscapesAsAScriptReadsItBack) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"two\nlines", "\"two\\nlines\""},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::QuotedText(c.text), c.quoted) << c.text;
}

TEST(ResultCodeTextTest, IsEightUpperCaseHexDigits) {
    EXPECT_EQ(cli::ResultCodeText(S_OK), "0x00000000");
    EXPECT_EQ(cli::ResultCodeText(S_FALSE), "0x00000001");
    EXPECT_EQ(cli::ResultCodeText(E_FAIL), "0x80004005");
    EXPECT_EQ(cli::ResultCodeText(static_cast<HRESULT>(0x800A01ADu)), "0x800A01AD");
}

TEST(LoadFailureTest, PrintsTheCodeAndTheThreadErrorDescription) {
    ComPtr<ICreateErrorInfo> creator;
    ASSERT_EQ(CreateErrorInfo(creator.Put()), S_OK);
    creator->SetDescription(const_cast<LPOLESTR>(OLESTR("line one\nline two")));
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(creator.As(IID_IErrorInfo, info), S_OK);
    // Error information belongs to the thread, so FormatLoadFailure finds it without being handed
    // it.
    SetErrorInfo(0, info.Get());
    EXPECT_EQ(cli::FormatLoadFailure(static_cast<HRESULT>(0x80070002u)), "error 0x80070002\nline one\nline two");
}

// Each line holds its element's whole locator, so a deep result prints the
// square of its depth: a limit stops the output before the first line that
// would take it past the limit, and says so by the result.
TEST(CheckOutputLimitTest, StopsBeforeTheLineThatWouldPassTheLimit) {
    // Within the 256 levels that MSXML takes.
    constexpr int kDepth = 200;
    DiffResultItemList items;
    DiffResultLoader loader(test::TestErrorSource());
    ASSERT_EQ(loader.Load(test::WriteScratchFile("check-deep.xml", test::ResultDocument(test::DeepChangedBody(kDepth))), &items),
              S_OK);
    std::string whole;
    cli::TextOutput all(whole);
    EXPECT_TRUE(cli::WriteLoadedResult(loader, items, all));
    // The innermost of 200 elements alone has a locator of 200 steps
    // "/X[./SHORT-NAME=\"E\"]" of at least 20 bytes.
    ASSERT_GT(whole.size(), std::size_t{kDepth} * kDepth / 2 * 20);

    for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{10}, std::uint64_t{100000}, std::uint64_t{whole.size() - 1}}) {
        std::string cut;
        cli::TextOutput out(cut);
        EXPECT_FALSE(cli::WriteLoadedResult(loader, items, out, limit)) << limit;
        EXPECT_LE(cut.size(), limit);
        // Whole lines of the full output, and the next one would not have fitted.
        EXPECT_EQ(whole.substr(0, cut.size()), cut) << limit;
        EXPECT_TRUE(cut.empty() || cut.back() == '\n') << limit;
        const std::size_t nextEnd = whole.find('\n', cut.size());
        EXPECT_GT(nextEnd + 1, limit) << limit;
    }
    std::string exact;
    cli::TextOutput out(exact);
    EXPECT_TRUE(cli::WriteLoadedResult(loader, items, out, whole.size()));
    EXPECT_EQ(exact, whole);
}

}  // namespace
}  // namespace tessel
