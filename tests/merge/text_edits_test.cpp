// The edits that make a merged text and the layout they keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/text_edits.h"

namespace tessel::merge {
namespace {

// An edit is an offset, a length to replace and the new text. Here "45" gives way to "-", and both
// insertions at 4 come before it in the order given, although they are listed after it.
TEST(TextEditsTest, InsertionsAtAnOffsetComeBeforeWhatReplacesTheTextThere) {
    const std::string document = "0123456789";
    EXPECT_EQ(ApplyEdits(document, 0, document.size(), {{4, 2, "-"}, {4, 0, "a"}, {4, 0, "b"}, {8, 0, "c"}}),
              "0123ab-67c89");
}

// Only the range from 2 to 8, "234567", is written. Removing four characters at 3 leaves "2" and
// "7"; the edit at 4 lies within the removed text, and the insertion at 1 before the range, so
// neither shows.
TEST(TextEditsTest, AnEditInsideOneMadeBeforeIsLeftOut) {
    const std::string document = "0123456789";
    EXPECT_EQ(ApplyEdits(document, 2, 8, {{3, 4, ""}, {4, 1, "x"}, {1, 0, "outside"}}), "27");
}

struct LineCase {
    const char* document;
    std::size_t offset;
    const char* indent;
    std::size_t cutStart;
};

TEST(TextEditsTest, AnElementOnALineOfItsOwnIsCutWithItsLine) {
    // The cut starts at the line break before the indent, at the CR if there is one, so no empty
    // line is left. With other text before the element there is no indent and only the element is
    // cut. On the first line there is no break to take, so the cut starts at the element, at 2,
    // though the indent is two blanks.
    const LineCase cases[] = {
        {"<a>\n  <b/>\n</a>", 6, "  ", 3},
        {"<a>\r\n\t<b/>\r\n</a>", 6, "\t", 3},
        {"<a><b/></a>", 3, "", 3},
        {"<a> x <b/></a>", 6, "", 6},
        {"  <b/>", 2, "  ", 2},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(IndentBefore(c.document, c.offset), c.indent) << c.document;
        EXPECT_EQ(LineCutStart(c.document, c.offset), c.cutStart) << c.document;
    }
}

TEST(TextEditsTest, ATakenTextIsLaidOutAtItsNewPlace) {
    // The old place's indent is exchanged for the new one, and each further step for the new step:
    // two tabs become four blanks for the place and two for the step.
    EXPECT_EQ(Reindent("<b>\n\t\t<c/>\n\t</b>", "\t", "    ", "\r\n", "\t", "  "), "<b>\r\n      <c/>\r\n    </b>");
    EXPECT_EQ(Reindent("<b>\r\n  <c/>\r\n</b>", "", "  ", "\n", "  ", "\t"), "<b>\n  \t<c/>\n  </b>");
    // Lines that do not begin with the old place's indent keep theirs.
    EXPECT_EQ(Reindent("<b>\n<c/>\n x</b>", "  ", "\t", "\n", "  ", "\t"), "<b>\n<c/>\n x</b>");
    EXPECT_EQ(IndentStep("<a>\n  <b/>", 0, 6), "  ");
    EXPECT_EQ(IndentStep("<a><b/>", 0, 3), "");
    EXPECT_EQ(LineEnd("<a>\r\n</a>"), "\r\n");
    // The first line end decides for a text that mixes them.
    EXPECT_EQ(LineEnd("<a>\n</a>\r\n"), "\n");
    EXPECT_EQ(EscapeText("a<b&\"c'>"), "a&lt;b&amp;&quot;c&apos;&gt;");
}

}  // namespace
}  // namespace tessel::merge
