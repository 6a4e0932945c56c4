// What tessel view prints for labels that would break its layout, and for
// results larger than a screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/show_result.h"
#include "cli/output/tree_print.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

// Loads small result documents into a DiffView and checks the text made from its two trees, both
// as a dump and as a side-by-side picture. Show writes the document to a scratch file and loads it
// into view_, and the tests then pass the view's trees to DumpTrees or PrintTrees. SplitLines cuts
// the output into lines, so that a label breaking out of its row shows up as a wrong line count.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TreePrintTest : public testing::Test {
protected:
    void Show(const std::string& name, const std::string& body, bool expandAll = false) {
        const std::string path = test::WriteScratchFile(name, test::ResultDocument(body));
        cli::ViewOptions options;
        options.expandAll = expandAll;
        const HRESULT result = cli::ShowResult(view_, path, options);
        if (result == E_FAIL && test::RunningUnderWine()) GTEST_SKIP() << "no display";
        ASSERT_EQ(result, S_OK);
    }

    DiffView view_;
};

// A description over two lines, and a value made to look like further rows.
constexpr const char* kHostileLabels =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"DESC\"><OLD>first line\nsecond line</OLD>"
    "<NEW>x&#13;\n9 0 .... 0 00000000 00FFFFFF FORGED&#x9B;2J\\n</NEW></CHANGED></CHANGED>";

TEST_F(TreePrintTest, DumpKeepsEveryRowOnOneLine) {
    Show("hostile-dump.xml", kHostileLabels);
    const std::vector<std::string> lines = SplitLines(cli::DumpTrees(*view_.sourceTree(), *view_.changeTree()));
    ASSERT_EQ(lines.size(), 6u) << "two headers and two rows per tree";
    EXPECT_EQ(lines[2], "1 1 .... 0 000000FF 00FFFFFF DESC: first line\\nsecond line");
    // The backslash that was in the label is doubled, which tells it from the escapes written for
    // real line breaks.
    EXPECT_EQ(lines[5], "1 1 .... 0 000000FF 00FFFFFF DESC: x\\r\\n9 0 .... 0 00000000 00FFFFFF FORGED\\xC2\\x9B2J\\\\n");
}

TEST_F(TreePrintTest, PictureKeepsEveryRowOnOneLineAndSendsNoControls) {
    Show("hostile-picture.xml", kHostileLabels);
    cli::PrintOptions options;
    // Wide enough that neither label is cut before the parts looked for below.
    options.width = 400;
    const std::string picture = cli::PrintTrees(*view_.sourceTree(), *view_.changeTree(), options);
    const std::vector<std::string> lines = SplitLines(picture);
    // The trees stand side by side, so two rows make two lines and lines[1] holds the old and the
    // new text.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("DESC: first line\\nsecond line"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("x\\r\\n9 0"), std::string::npos) << lines[1];
    // U+009B, the one-character escape sequence introducer of a terminal.
    EXPECT_NE(lines[1].find("FORGED\\xC2\\x9B2J\\n"), std::string::npos) << lines[1];
    // The escapes found above are plain text; the raw control bytes must not be there as well.
    EXPECT_EQ(picture.find('\r'), std::string::npos);
    EXPECT_EQ(picture.find("\xC2\x9B"), std::string::npos);
}

TEST_F(TreePrintTest, DumpDoesNotDependOnScrolling) {
    // More rows than a tree of the tool's size holds: expanding each changed
    // object would scroll it into view.
    constexpr int kObjects = 1100;
    std::string body = "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" "
                       "short-name=\"P\"><CHANGED type=\"ELEMENTS\">";
    // Each object adds two rows to a tree: itself and its CATEGORY.
    for (int i = 0; i < kObjects; ++i)
        body += "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"S" + std::to_string(i) +
                "\"><CHANGED type=\"CATEGORY\"><OLD>1</OLD><NEW>2</NEW></CHANGED></CHANGED>";
    body += "</CHANGED></CHANGED></CHANGED></CHANGED>";
    Show("many-rows.xml", body);
    const std::string dump = cli::DumpTrees(*view_.sourceTree(), *view_.changeTree());
    // rfind with position 0 matches only at the start of the dump.
    EXPECT_EQ(dump.rfind("tree source vscroll=0 hscroll=0\n", 0), 0u) << dump.substr(0, 40);
    EXPECT_NE(dump.find("tree change vscroll=0 hscroll=0\n"), std::string::npos);
    // Per tree: one header, the four enclosing rows and two rows per object, 1 + 4 + 2200 = 2205
    // lines, so 4410 in all.
    EXPECT_EQ(SplitLines(dump).size(), 2u * (1 + 4 + 2 * kObjects));
}

}  // namespace
}  // namespace tessel
