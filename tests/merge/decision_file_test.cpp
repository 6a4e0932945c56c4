// The decision file's lines as they are read, and the lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/decision_file.h"

namespace tessel::merge {
namespace {

// One text mixes CRLF and LF line ends, a blank line and trailing blanks, so each of them is read
// in the presence of the others. A line is two blanks for each level, then the decision, the type
// and the path; the two blanks before "/AUTOSAR" do not become part of the path.
TEST(DecisionFileTest, ReadsDepthStateTypeAndPathOfEachLine) {
    std::vector<DecisionLine> lines;
    DecisionError error;
    ASSERT_TRUE(ReadDecisions("overwrite AUTOSAR  /AUTOSAR\r\n"
                              "  merge-loaded AR-PACKAGE Pkg /AUTOSAR/AR-PACKAGE[./SHORT-NAME=\"Pkg\"]\n"
                              "\n"
                              "    keep DEST  /AUTOSAR/AR-PACKAGE[./SHORT-NAME=\"Pkg\"]/DEST\n"
                              "  merge-import SHORT-NAME  \n",
                              lines, error))
        << error.message;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].line, 1u);
    EXPECT_EQ(lines[0].depth, 0u);
    EXPECT_EQ(lines[0].state, OverwriteWorkspaceObject);
    EXPECT_EQ(lines[0].type, "AUTOSAR");
    EXPECT_EQ(lines[0].path, "/AUTOSAR");
    EXPECT_EQ(lines[1].state, MergeWorksapceObjectLoaded);
    EXPECT_EQ(lines[1].path, "/AUTOSAR/AR-PACKAGE[./SHORT-NAME=\"Pkg\"]");
    EXPECT_EQ(lines[2].line, 4u);
    EXPECT_EQ(lines[2].depth, 2u);
    EXPECT_EQ(lines[2].state, KeepWorkspaceObject);
    EXPECT_EQ(lines[3].depth, 1u);
    EXPECT_EQ(lines[3].state, MergeWorkspaceObjectImport);
    // A type without a path is accepted, and the blanks after it do not count as one.
    EXPECT_EQ(lines[3].path, "");
}

struct RefusedCase {
    const char* name;
    const char* text;
    // Counted from 1, as DecisionLine::line is.
    std::size_t line;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class DecisionFileRefusalTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(DecisionFileRefusalTest, NamesTheLine) {
    std::vector<DecisionLine> lines;
    DecisionError error;
    EXPECT_FALSE(ReadDecisions(GetParam().text, lines, error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_EQ(error.message, GetParam().message);
}

// An indent has to be a whole number of levels: three blanks are refused. A line of two blanks is
// not skipped as an empty one is. Depth may grow by one level at most, so four blanks after a line
// at depth 0 are refused. A text without a decision is refused at its last line, here 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecisionFileRefusalTest,
    testing::Values(
        RefusedCase{"OddIndent", "keep AUTOSAR  /AUTOSAR\n   keep X  /AUTOSAR/X\n", 2,
                    "an indent of two blanks a level, then a decision"},
        RefusedCase{"BlanksOnly", "keep AUTOSAR  /AUTOSAR\n  \n", 2, "an indent of two blanks a level, then a decision"},
        RefusedCase{"TwoLevelsDown", "keep AUTOSAR  /AUTOSAR\n    keep X  /AUTOSAR/X\n", 2,
                    "more than one level below the line before"},
        RefusedCase{"UnknownDecision", "keep AUTOSAR  /AUTOSAR\n  take X  /AUTOSAR/X\n", 2,
                    "\"take\" is no decision: keep, overwrite, merge, merge-import or merge-loaded"},
        RefusedCase{"NoType", "keep\n", 1, "no type after the decision"},
        RefusedCase{"Empty", "\n\n", 2, "no decisions"}));

}  // namespace
}  // namespace tessel::merge
