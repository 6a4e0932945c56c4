// tessel browse without a terminal: keys and clicks in, the control's
// answers, the trees' rows and the drawn screen out.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/browse/browse_screen.h"
#include "cli/browse/browse_session.h"
#include "cli/commands/diff_run.h"
#include "cli/script_cases.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

using cli::BrowseGeometry;
using cli::BrowseKey;
using cli::BrowsePane;
using cli::BrowseSession;

std::string SamplePath() { return std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml"; }

class BrowseTest : public testing::Test {
protected:
    void SetUp() override {
        session_ = BrowseSession::Create(BrowseGeometry{100, 24});
        ASSERT_TRUE(session_);
        // A load shows both trees from their first row, as a person starts reading.
        ASSERT_EQ(session_->Load(SamplePath()), S_OK);
    }

    TreeView& Source() { return session_->Tree(BrowsePane::kSource); }
    TreeView& Change() { return session_->Tree(BrowsePane::kChange); }
    // Drawn without colours, so the states that colours would show come out as mark characters
    // that a string comparison can see.
    std::string Screen() { return cli::ScreenText(cli::DrawScreen(*session_, false)); }
    std::string Line(int line) {
        const std::string screen = Screen();
        std::size_t start = 0;
        // Steps just past one newline per line skipped. Asking for more lines than the screen has
        // does not fail: npos + 1 is 0, and the search starts again at the top.
        for (int i = 0; i < line; ++i) start = screen.find('\n', start) + 1;
        return screen.substr(start, screen.find('\n', start) - start);
    }
    // The shown row at a line of the panes, in one tree.
    HTREEITEM RowOnLine(TreeView& tree, int offset) {
        // Offset 0 is the first row on the page, not the first of the tree, so the same offset
        // names another row after scrolling. The result is null past the last shown row.
        HTREEITEM row = tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
        for (int i = 0; i < offset && row != nullptr; ++i) row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
        return row;
    }
    void Type(const std::string& text) {
        for (char c : text) session_->Press(BrowseKey::kCharacter, c);
    }
    // Two trees give one node two different handles, so a pair is matched by position: ShownIndex
    // in one tree, then ShownRow in the other. A row that is not shown gives the count of shown
    // rows, for which ShownRow returns null.
    static int ShownIndex(TreeView& tree, HTREEITEM wanted) {
        int index = 0;
        // TVGN_NEXTVISIBLE follows expanded rows beyond the bottom of the page too, so the walk
        // covers rows that would need scrolling.
        for (HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT); row != nullptr && row != wanted;
             row = tree.GetNextItem(row, TVGN_NEXTVISIBLE))
            ++index;
        return index;
    }
    static HTREEITEM ShownRow(TreeView& tree, int index) {
        HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT);
        for (; index > 0 && row != nullptr; --index) row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
        return row;
    }
    static HTREEITEM ShownRowWithText(TreeView& tree, const std::string& text) {
        for (HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
             row = tree.GetNextItem(row, TVGN_NEXTVISIBLE)) {
            // The whole label has to match, and the first such row from the top wins, which
            // matters for "n.a.", a text that many rows can share.
            if (tree.GetItemText(row) == text) return row;
        }
        return nullptr;
    }
    HTREEITEM Caret(TreeView& tree) { return tree.GetNextItem(nullptr, TVGN_CARET); }
    bool Selected(TreeView& tree, HTREEITEM row) {
        // A null row counts as not selected, so an EXPECT_TRUE on a row that was not found fails
        // instead of asking the tree about it.
        return row != nullptr && tree.GetItemState(row, TVIS_SELECTED) != 0;
    }
    int ShownCount(TreeView& tree) {
        // Counts the rows under expanded parents in the whole tree, on the page or off it; closing
        // a row or hiding nodes by a filter lowers it.
        int count = 0;
        for (HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
             row = tree.GetNextItem(row, TVGN_NEXTVISIBLE))
            ++count;
        return count;
    }

    std::unique_ptr<BrowseSession> session_;
};

TEST_F(BrowseTest, TheScreenFillsTheTerminalWithBothTreesAndTheirFiles) {
    const cli::BrowseScreen screen = cli::DrawScreen(*session_, false);
    ASSERT_EQ(screen.lines.size(), 24u);
    for (const auto& line : screen.lines) {
        std::size_t cells = 0;
        for (const cli::BrowseSpan& span : line) {
            // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are
            // skipped. An ellipsis, E2 80 A6, adds one cell for E2 and none for the other two.
            for (unsigned char c : span.text) cells += (c & 0xC0) != 0x80 ? 1 : 0;
        }
        // The drawn spans are padded to the full width, while ScreenText drops trailing blanks, so
        // the width has to be measured on the spans.
        EXPECT_EQ(cells, 100u);
    }
    // These are the defaults of FilterFlags, where only showEqual starts off.
    EXPECT_NE(Line(0).find("filters: +changes +added +removed -equal +parent-path"), std::string::npos);
    EXPECT_NE(Line(1).find("master: C:\\Projects\\BodyCtrl\\master"), std::string::npos);
    EXPECT_NE(Line(1).find("|  modified: C:\\Projects\\BodyCtrl\\work"), std::string::npos);
    // The panes are the trees' pages: exactly their rows, from the first shown.
    EXPECT_EQ(Source().VisibleCount(), 20);
    // No caret yet: the first key gives one.
    EXPECT_EQ(Line(2), "  - AUTOSAR" + std::string(49 - 11, ' ') + "|  - AUTOSAR");
    EXPECT_EQ(Line(22), " nothing selected");
}

TEST_F(BrowseTest, ArrowKeysMoveTheCaretAndTheSelectionOfThePair) {
    // The first key gives the pane's first row the caret; each release
    // selects the caret row's node, highlighted in both panes.
    session_->Press(BrowseKey::kDown);
    session_->Press(BrowseKey::kDown);
    const HTREEITEM row = RowOnLine(Source(), 2);
    EXPECT_EQ(Caret(Source()), row);
    EXPECT_TRUE(Selected(Change(), RowOnLine(Change(), 2)));
    EXPECT_FALSE(Selected(Change(), RowOnLine(Change(), 1)));
    EXPECT_EQ(Line(4).substr(0, 1), ">");
    EXPECT_EQ(Line(22), " <AR-PACKAGE>  /AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME=\"BodyCtrl\"]");
    // Enter on a row that is already selected leaves the selection as it is.
    session_->Press(BrowseKey::kEnter);
    EXPECT_EQ(Line(22), " <AR-PACKAGE>  /AUTOSAR/AR-PACKAGES/AR-PACKAGE[./SHORT-NAME=\"BodyCtrl\"]");

    // Tab: the keys go to the change tree, and the source tree follows.
    session_->Press(BrowseKey::kTab);
    EXPECT_EQ(session_->focus(), BrowsePane::kChange);
    session_->Press(BrowseKey::kUp);
    // One step up ends on row 1, so the change pane started from row 2, where the source pane's
    // caret was, and not from its own top.
    EXPECT_EQ(Caret(Change()), RowOnLine(Change(), 1));
    EXPECT_TRUE(Selected(Source(), RowOnLine(Source(), 1)));
    // The > before a pane's title shows which pane has the keys.
    EXPECT_NE(Line(1).find("> modified"), std::string::npos);
}

TEST_F(BrowseTest, DownOnASelectedObjectSelectsTheNextShownObject) {
    session_->Press(BrowseKey::kCharacter, '/');
    Type("Speed_Kmh");
    session_->Press(BrowseKey::kEnter);
    // rfind with position 0 can match only at the start, so a result of 0 is a prefix test. The
    // same form is used for the other status line checks.
    ASSERT_EQ(Line(22).rfind(" <COMPU-METHOD>", 0), 0u) << Line(22);
    // The tree's own caret goes to the attribute row below; the selection
    // goes past it to the next shown object.
    session_->Press(BrowseKey::kDown);
    // The status must have left the old object, must not name its attribute row, and must still
    // name something; the three checks together leave only another object.
    EXPECT_EQ(Line(22).find("<COMPU-METHOD>"), std::string::npos) << Line(22);
    EXPECT_EQ(Line(22).find("<UNIT-REF>"), std::string::npos) << Line(22);
    EXPECT_NE(Line(22), " nothing selected");
}

TEST_F(BrowseTest, LeftClosesARowInBothTreesAndRightOpensItAgain) {
    session_->Press(BrowseKey::kDown);
    const int shown = ShownCount(Source());
    session_->Press(BrowseKey::kLeft);
    EXPECT_EQ(Source().GetItemState(RowOnLine(Source(), 1), TVIS_EXPANDED), 0u);
    EXPECT_EQ(Change().GetItemState(RowOnLine(Change(), 1), TVIS_EXPANDED), 0u);
    // Only AUTOSAR and the closed AR-PACKAGES below it are left.
    EXPECT_EQ(ShownCount(Change()), 2);
    // Two mark cells, then two cells of indent for the second level, then the button, which has
    // turned from - to +.
    EXPECT_EQ(Line(3).substr(0, 17), ">   + AR-PACKAGES");
    session_->Press(BrowseKey::kRight);
    EXPECT_NE(Change().GetItemState(RowOnLine(Change(), 1), TVIS_EXPANDED), 0u);
    EXPECT_GT(ShownCount(Change()), 2);
    // Opening the row again shows fewer rows than the load did, so not all rows deeper down come
    // back expanded.
    EXPECT_LT(ShownCount(Change()), shown);
    EXPECT_EQ(ShownCount(Source()), ShownCount(Change()));
}

TEST_F(BrowseTest, PagingKeysMoveAPageAndEndReachesTheLastRow) {
    session_->Press(BrowseKey::kPageDown);
    // The page has 20 rows; from row 0 the caret goes to the last of them, at offset 19.
    EXPECT_EQ(Caret(Source()), RowOnLine(Source(), 19));
    session_->Press(BrowseKey::kEnd);
    EXPECT_EQ(Source().GetNextItem(Caret(Source()), TVGN_NEXTVISIBLE), nullptr);
    // Both trees have to stand at the same scroll position, or the two halves of a screen line
    // would show different nodes.
    EXPECT_EQ(Change().GetScrollPos(SB_VERT), Source().GetScrollPos(SB_VERT));
    session_->Press(BrowseKey::kPageUp);
    session_->Press(BrowseKey::kHome);
    EXPECT_EQ(Caret(Source()), Source().GetNextItem(nullptr, TVGN_ROOT));
}

TEST_F(BrowseTest, AClickSelectsTheRowAndAClickOnItsMarkClosesIt) {
    const int line = BrowseGeometry::kPaneTop + 3;
    // In the change pane, on the label of the fourth row.
    session_->Click(line, session_->geometry().RightLeft() + 20);
    // The click also moves the focus, without Tab, to the pane it fell in.
    EXPECT_EQ(session_->focus(), BrowsePane::kChange);
    EXPECT_TRUE(Selected(Source(), RowOnLine(Source(), 3)));
    EXPECT_TRUE(Selected(Change(), RowOnLine(Change(), 3)));

    // The mark of a row at depth 4: two mark cells, three indents.
    const HTREEITEM row = RowOnLine(Source(), 3);
    // The root's button is in cell 2 and the next level's in cell 4, so a row at depth 4 has its
    // button in cell 2 + 3 * 2 = 8. A cell further right would hit the label and select the row.
    session_->Click(line, cli::kRowMarkCells + 3 * cli::kIndentCells);
    EXPECT_EQ(session_->focus(), BrowsePane::kSource);
    EXPECT_EQ(Source().GetItemState(row, TVIS_EXPANDED), 0u);
    // The lookup by line still finds the row after it was closed, since only rows below it went
    // away.
    EXPECT_EQ(Change().GetItemState(RowOnLine(Change(), 3), TVIS_EXPANDED), 0u);
}

TEST_F(BrowseTest, EnterSelectsTheCaretRow) {
    session_->Press(BrowseKey::kDown);
    // A click elsewhere moves the selection; Enter brings it back to the caret.
    session_->Click(BrowseGeometry::kPaneTop + 5, 30);
    session_->Press(BrowseKey::kUp);
    session_->Press(BrowseKey::kEnter);
    // Row 4 shows that the click had moved the caret to row 5: from row 1, where the first key
    // left it, Up would have ended on row 0.
    EXPECT_TRUE(Selected(Change(), RowOnLine(Change(), 4)));
}

TEST_F(BrowseTest, EnterOnACaretScrolledOffThePageSaysSo) {
    session_->Press(BrowseKey::kDown);
    session_->Wheel(BrowseGeometry::kPaneTop + 1, 10, -2);
    // Precondition of the test: the first shown row is now past row 1, so the caret row lies above
    // the page.
    ASSERT_GT(Source().GetScrollPos(SB_VERT), 1);
    session_->Press(BrowseKey::kEnter);
    // Rows are counted from 0 here, so row 1 is the second row of the tree.
    EXPECT_EQ(session_->message(), "row 1 is not on the page");
    // Enter reports the row and does not scroll back to it.
    EXPECT_GT(Source().GetScrollPos(SB_VERT), 1);
}

TEST_F(BrowseTest, TheWheelScrollsBothTrees) {
    // A negative count scrolls towards the end. Column 70 is over the change pane and column 10
    // below over the source pane; either one moves both trees.
    session_->Wheel(BrowseGeometry::kPaneTop + 1, 70, -1);
    EXPECT_GT(Source().GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(Change().GetScrollPos(SB_VERT), Source().GetScrollPos(SB_VERT));
    // One step up undoes one step down exactly, which brings the first row back.
    session_->Wheel(BrowseGeometry::kPaneTop + 1, 10, 1);
    EXPECT_EQ(Source().GetScrollPos(SB_VERT), 0);
}

struct FilterKey {
    char key;
    const char* shown;
    // The sample has no rows that only this filter shows.
    bool sameRows = false;
};

// BrowseTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BrowseFilterTest : public BrowseTest, public testing::WithParamInterface<FilterKey> {};

TEST_P(BrowseFilterTest, AFilterKeyTogglesTheFilterAndAppliesIt) {
    const FilterKey filter = GetParam();
    const int before = ShownCount(Source());
    // One press both changes the flag and applies it to the trees; no further key is needed.
    session_->Press(BrowseKey::kCharacter, filter.key);
    EXPECT_NE(Line(0).find(filter.shown), std::string::npos) << Line(0);
    if (!filter.sameRows) EXPECT_NE(ShownCount(Source()), before);
    // A node has its rows in both trees or in neither, so the counts stay equal under any of these
    // filters.
    EXPECT_EQ(ShownCount(Change()), ShownCount(Source()));
    session_->Press(BrowseKey::kCharacter, filter.key);
    // The second press turns the filter back, so the text that the first press brought is gone
    // again.
    EXPECT_EQ(Line(0).find(filter.shown), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryFilter, BrowseFilterTest,
                         testing::Values(FilterKey{'c', "-changes"}, FilterKey{'a', "-added"},
                                         FilterKey{'r', "-removed"}, FilterKey{'e', "+equal"},
                                         FilterKey{'p', "-parent-path", true}));

TEST_F(BrowseTest, DecisionsNeedADevelopmentSessionWhichDOpensWithARebuild) {
    session_->Press(BrowseKey::kCharacter, 'k');
    EXPECT_EQ(session_->message(), "decisions need a development session: D opens one");
    session_->Press(BrowseKey::kCharacter, 'D');
    EXPECT_TRUE(session_->developmentSession());
    EXPECT_NE(Line(0).find("development session"), std::string::npos);

    // The capital letter decides the whole tree and needs no selection: nothing has been selected
    // in this test so far.
    session_->Press(BrowseKey::kCharacter, 'K');
    // Kept: the source side wins, bold; the change side loses, grey with colours on.
    session_->Press(BrowseKey::kCharacter, 'v');
    EXPECT_NE(Line(0).find("decision colours"), std::string::npos);
    // The first mark cell is blank because the row is not selected; the second holds # for the
    // winning side, drawn bold, or ~ for the losing side, drawn grey.
    EXPECT_EQ(Line(2).substr(0, 2), " #");
    // The right pane starts at cell 50, and its first two cells are its own marks.
    EXPECT_EQ(Line(2).substr(50, 2), " ~");
    // Deciding the other way replaces the earlier decision, so the two marks change places.
    session_->Press(BrowseKey::kCharacter, 'O');
    EXPECT_EQ(Line(2).substr(0, 2), " ~");
    EXPECT_EQ(Line(2).substr(50, 2), " #");

    session_->Press(BrowseKey::kCharacter, 'D');
    EXPECT_FALSE(session_->developmentSession());
}

TEST_F(BrowseTest, KeepingTheSelectedObjectMarksItAndDecidesItsContent) {
    session_->Press(BrowseKey::kCharacter, 'D');
    // The search selects the object; the development session marks it.
    session_->Press(BrowseKey::kCharacter, '/');
    Type("Speed_Kmh");
    session_->Press(BrowseKey::kEnter);
    ASSERT_EQ(Line(22).rfind(" <COMPU-METHOD>  /AUTOSAR/", 0), 0u) << Line(22);
    session_->Press(BrowseKey::kCharacter, 'k');
    const HTREEITEM caret = Caret(Source());
    ASSERT_NE(caret, nullptr);
    // Bold is the tree's own state for the winning side, so the decision is in the control and not
    // only in the drawn text.
    EXPECT_NE(Source().GetItemState(caret, TVIS_BOLD), 0u);
    // Marked with its content in both trees; the source side wins, bold.
    EXPECT_NE(Screen().find(">#            - COMPU-METHOD short-name: Speed_K~|>             - COMPU-METHOD"),
              std::string::npos)
        << Screen();
    // The attribute row has the > too because it is marked as content of the object; the * is the
    // uncoloured mark of a changed value.
    EXPECT_NE(Screen().find(">*                UNIT-REF"), std::string::npos);
}

TEST_F(BrowseTest, SearchFindsLabelsInCollapsedRowsAndNGoesOn) {
    // Everything closed: the matches are below collapsed rows.
    session_->Press(BrowseKey::kLeft);
    // With no caret yet, the one key above gave the root the caret and closed it.
    ASSERT_EQ(ShownCount(Source()), 1);
    session_->Press(BrowseKey::kCharacter, '/');
    // Typed in lower case, the text finds the upper-case label, so the search ignores case.
    Type("ecuc-container");
    EXPECT_EQ(Line(22), " /ecuc-container");
    session_->Press(BrowseKey::kEnter);
    const HTREEITEM first = Caret(Source());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(Source().GetItemText(first).find("ECUC-CONTAINER-VALUE"), std::string::npos);
    // The click selected the pair: the change tree's row at the same place.
    EXPECT_EQ(Line(22).rfind(" <ECUC-CONTAINER-VALUE>", 0), 0u) << Line(22);
    // The pair is found by its position among the shown rows, since the source tree's handle means
    // nothing to the change tree.
    EXPECT_TRUE(Selected(Change(), ShownRow(Change(), ShownIndex(Source(), first))));
    EXPECT_EQ(Change().GetScrollPos(SB_VERT), Source().GetScrollPos(SB_VERT));

    session_->Press(BrowseKey::kCharacter, 'n');
    // n repeats the last search from the caret without a new prompt; a search that started over
    // from the top would land on the first match again.
    EXPECT_NE(Caret(Source()), first);
    EXPECT_NE(Source().GetItemText(Caret(Source())).find("ECUC-CONTAINER-VALUE"), std::string::npos);

    session_->Press(BrowseKey::kCharacter, '/');
    Type("no such label");
    session_->Press(BrowseKey::kEnter);
    EXPECT_EQ(session_->message(), "not found: no such label");
}

TEST_F(BrowseTest, SearchOpensOnlyTheRowsAboveAMatch) {
    // The first row without a master side: the data type the modified file
    // adds, collapsed after the load, with no container below it.
    const HTREEITEM added = ShownRowWithText(Source(), "n.a.");
    ASSERT_NE(added, nullptr);
    // Makes sure the row without a master side is the data type expected; with another node there,
    // the checks on collapsed rows would prove nothing.
    ASSERT_NE(Change().GetItemText(ShownRow(Change(), ShownIndex(Source(), added))).find("IMPLEMENTATION-DATA-TYPE"),
              std::string::npos);
    ASSERT_EQ(Source().GetItemState(added, TVIS_EXPANDED), 0u);
    // The first container lies in the module the modified file removes,
    // collapsed after the load too.
    const HTREEITEM removed = ShownRow(Source(), ShownIndex(Change(), ShownRowWithText(Change(), "n.a.")));
    // The row was found by its "n.a." in the change tree and carried over by position. It has to
    // start collapsed, or its being expanded later would not come from the search.
    ASSERT_EQ(Source().GetItemState(removed, TVIS_EXPANDED), 0u);

    session_->Press(BrowseKey::kCharacter, '/');
    Type("ECUC-CONTAINER-VALUE");
    session_->Press(BrowseKey::kEnter);
    // The search passes this row before it reaches the match, and must leave it closed because
    // nothing below it matches.
    EXPECT_EQ(Source().GetItemState(added, TVIS_EXPANDED), 0u);
    EXPECT_NE(Source().GetItemState(removed, TVIS_EXPANDED), 0u);
    // The match lies two levels below the removed module, so the search had to open both the
    // module's row and the row between them.
    EXPECT_EQ(Source().GetNextItem(Source().GetNextItem(Caret(Source()), TVGN_PARENT), TVGN_PARENT), removed);
}

TEST_F(BrowseTest, APromptTakesBackspaceAndEscape) {
    session_->Press(BrowseKey::kCharacter, '/');
    Type("ab");
    session_->Press(BrowseKey::kBackspace);
    EXPECT_EQ(session_->Prompt(), "/a");
    // Escape drops the text along with the prompt, and nothing is searched for.
    session_->Press(BrowseKey::kEscape);
    EXPECT_EQ(session_->Prompt(), "");
    // Keys are commands again.
    EXPECT_FALSE(session_->Press(BrowseKey::kCharacter, 'q'));
}

TEST_F(BrowseTest, YCopiesTheSelectedTextForTheTerminalToo) {
    session_->Press(BrowseKey::kCharacter, 'y');
    EXPECT_EQ(session_->message(), "nothing to copy");
    // The optional is empty when nothing was copied, so a caller does not write an empty text to
    // the terminal.
    EXPECT_FALSE(session_->TakeCopiedText());
    session_->Press(BrowseKey::kDown);
    session_->Press(BrowseKey::kEnter);
    session_->Press(BrowseKey::kCharacter, 'y');
    const std::optional<std::string> copied = session_->TakeCopiedText();
    ASSERT_TRUE(copied);
    // A copied row is the source text, a tab, the change text and CR LF; the tab separates the two
    // panes.
    EXPECT_EQ(copied->rfind("AR-PACKAGES\tAR-PACKAGES\r\n", 0), 0u) << *copied;
    // Taking the text hands it over once; a second call finds nothing until the next copy.
    EXPECT_FALSE(session_->TakeCopiedText());
}

TEST_F(BrowseTest, WWritesTheMergeResultOfADevelopmentSession) {
    const std::string path = test::WriteScratchFile("browse-merge-result.txt", "");
    session_->Press(BrowseKey::kCharacter, 'w');
    // Enter accepts the file name that the prompt proposes; the refusal comes only then, not when
    // the prompt opens.
    session_->Press(BrowseKey::kEnter);
    EXPECT_EQ(session_->message(), "a merge result needs a development session");

    session_->Press(BrowseKey::kCharacter, 'D');
    session_->Press(BrowseKey::kCharacter, 'K');
    session_->Press(BrowseKey::kCharacter, 'w');
    // The prompt opens with a proposed name, which has to go before another path is typed. The
    // bare prompt checked next shows that the presses clear the name and leave the prompt's own
    // words.
    for (int i = 0; i < 16; ++i) session_->Press(BrowseKey::kBackspace);
    EXPECT_EQ(session_->Prompt(), "write the merge result to: ");
    Type(path);
    session_->Press(BrowseKey::kEnter);
    EXPECT_EQ(session_->message(), "wrote " + path);
    const std::string text = test::ReadTextFile(path);
    // The result is a text with one decision on a line, and children are indented by two spaces
    // below their parent.
    EXPECT_EQ(text.rfind("keep AUTOSAR ", 0), 0u) << text;
    EXPECT_NE(text.find("\n  keep AR-PACKAGES "), std::string::npos) << text;
}

TEST_F(BrowseTest, MWritesTheMergedFileOfTwoComparedFiles) {
    session_->Press(BrowseKey::kCharacter, 'm');
    // The session was loaded from a result file alone, so it knows no pair of files to merge, and
    // m answers without opening a prompt.
    EXPECT_EQ(session_->message(), "a merge needs two AUTOSAR files: tessel browse MASTER MODIFIED");

    // A kept port whose interface the whole tree's keep overwrote away.
    const std::string pair = std::string(TESSEL_SOURCE_DIR) + "/tests/merge/cases/dangling/";
    const cli::TemporaryResult result(pair + "master.arxml", pair + "modified.arxml", {});
    auto session = BrowseSession::Create(BrowseGeometry{100, 24});
    ASSERT_TRUE(session);
    ASSERT_EQ(session->Load(result.fileName()), S_OK);
    // Without this call m would give the refusal above, even though the result came from these two
    // files.
    session->SetComparedFiles(pair + "master.arxml", pair + "modified.arxml", {});
    session->Press(BrowseKey::kCharacter, 'm');
    session->Press(BrowseKey::kEnter);
    // Knowing the files is not enough: the merge takes its content from decisions, which need a
    // development session.
    EXPECT_EQ(session->message(), "a merge needs a development session: D opens one");

    session->Press(BrowseKey::kCharacter, 'D');
    session->Press(BrowseKey::kCharacter, 'K');
    // Never over one of the files merged.
    session->Press(BrowseKey::kCharacter, 'm');
    // The proposed merged.arxml has 12 characters, one Backspace for each.
    for (int i = 0; i < 12; ++i) session->Press(BrowseKey::kBackspace);
    // Type would send the characters to the fixture's own session, not to this one.
    for (char c : pair + "master.arxml") session->Press(BrowseKey::kCharacter, c);
    session->Press(BrowseKey::kEnter);
    EXPECT_EQ(session->message(), pair + "master.arxml is one of the files merged, and is not overwritten");

    session->Press(BrowseKey::kCharacter, 'm');
    // The refused path is not remembered: the prompt proposes the standard name again.
    EXPECT_EQ(session->Prompt(), "write the merged file to: merged.arxml");
    for (int i = 0; i < 12; ++i) session->Press(BrowseKey::kBackspace);
    const std::string path = test::WriteScratchFile("browse-merged.arxml", "");
    for (char c : path) session->Press(BrowseKey::kCharacter, c);
    session->Press(BrowseKey::kEnter);
    EXPECT_EQ(session->message(),
              "wrote " + path + ": 1 from the master, 1 from the modified file, 1 dangling references");
    const std::string text = test::ReadTextFile(path);
    // The kept port still refers to the interface A_I, while the next check finds no element of
    // that name in the file. That pair is the one dangling reference the message counts.
    EXPECT_NE(text.find("/If/A_I</REQUIRED-INTERFACE-TREF>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<SHORT-NAME>A_I</SHORT-NAME>"), std::string::npos) << text;
}

TEST_F(BrowseTest, ColoursAreTheControlsAndWithoutThemTheMarksAreCharacters) {
    session_->Press(BrowseKey::kCharacter, '/');
    Type("UNIT-REF");
    session_->Press(BrowseKey::kEnter);
    const cli::BrowseScreen screen = cli::DrawScreen(*session_, true);
    const int line = screen.cursorLine;
    // cursorLine is -1 on a screen without a cursor row, so it is checked before it indexes the
    // lines.
    ASSERT_GE(line, BrowseGeometry::kPaneTop);
    // The changed value red on the selection's highlight, in both panes; no
    // mark characters.
    std::vector<cli::BrowseStyle> labels;
    for (const cli::BrowseSpan& span : screen.lines[line]) {
        if (span.text.find("UNIT-REF") != std::string::npos) labels.push_back(span.style);
    }
    // One label span from each pane, both on the same screen line.
    ASSERT_EQ(labels.size(), 2u);
    for (const cli::BrowseStyle& style : labels) {
        EXPECT_EQ(style.ink, cli::BrowseInk::kRed);
        EXPECT_TRUE(style.highlight);
    }
    // With colours on, the mark cells stay blank, since ink and highlight already say the same.
    EXPECT_EQ(screen.lines[line].front().text.substr(0, 2), "  ");
    EXPECT_TRUE(screen.lines[0].front().style.bar);
    // Line draws the same row without colours: > stands for the highlight and * for the red ink.
    EXPECT_EQ(Line(line).substr(0, 2), ">*");

    // Decision colours: the losing side grey, the winning side bold.
    session_->Press(BrowseKey::kCharacter, 'D');
    session_->Press(BrowseKey::kCharacter, 'K');
    session_->Press(BrowseKey::kCharacter, 'v');
    const cli::BrowseScreen decided = cli::DrawScreen(*session_, true);
    std::vector<cli::BrowseStyle> top;
    for (const cli::BrowseSpan& span : decided.lines[BrowseGeometry::kPaneTop]) {
        // Spans made only of blanks, buttons and the divider are passed over, which leaves the two
        // labels, source first.
        if (span.text.find_first_not_of(" +-|") != std::string::npos) top.push_back(span.style);
    }
    ASSERT_EQ(top.size(), 2u);
    EXPECT_TRUE(top[0].bold);
    EXPECT_EQ(top[0].ink, cli::BrowseInk::kDefault);
    EXPECT_FALSE(top[1].bold);
    EXPECT_EQ(top[1].ink, cli::BrowseInk::kGrey);
}

// Past what a scroll message's 16 bits carry, browse still names a row by its
// handle: the last of 40,000 objects is selected by Enter, a row on the page
// by a click.
TEST(BrowseManyRowsTest, RowsPastTheScrollMessagesRangeAreSelectedByEnterAndByAClick) {
    const std::string body = test::ManyAddedObjectsBody(40000);
    const std::unique_ptr<BrowseSession> session = BrowseSession::Create(BrowseGeometry{100, 24});
    ASSERT_TRUE(session);
    ASSERT_EQ(session->Load(test::WriteScratchFile("browse-many-rows.xml", test::ResultDocument(body))), S_OK);
    TreeView& source = session->Tree(BrowsePane::kSource);
    TreeView& change = session->Tree(BrowsePane::kChange);

    // Added objects are named in the change tree; the source tree shows "n.a." for them.
    session->Press(BrowseKey::kTab);
    session->Press(BrowseKey::kEnd);
    // 0x7FFF is 32767, the largest signed 16-bit position. With 40,000 objects the last page lies
    // beyond it, and this check keeps the test from passing on a shorter list.
    ASSERT_GT(change.GetScrollPos(SB_VERT), 0x7FFF);
    const HTREEITEM last = change.GetNextItem(nullptr, TVGN_CARET);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(change.GetItemText(last), "CONSTANT-SPECIFICATION short-name: C139999");
    session->Press(BrowseKey::kEnter);
    // An empty message means Enter found the row on the page; otherwise it would name the row as
    // not on it.
    EXPECT_EQ(session->message(), "");
    EXPECT_NE(change.GetItemState(last, TVIS_SELECTED), 0u);

    // The handle is taken before the click and belongs to the first pane line, the one clicked
    // next.
    const HTREEITEM top = source.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    session->Click(BrowseGeometry::kPaneTop, 20);
    EXPECT_EQ(session->message(), "");
    EXPECT_NE(source.GetItemState(top, TVIS_SELECTED), 0u);
}

TEST(BrowseLoadTest, AFileThatCannotBeLoadedLeavesEmptyPanesThatTakeKeys) {
    std::unique_ptr<BrowseSession> session = BrowseSession::Create(BrowseGeometry{60, 10});
    ASSERT_TRUE(session);
    EXPECT_TRUE(FAILED(session->Load(test::FixturePath("no-such-file.xml"))));
    // Press returns true while the session goes on, so these keys must neither fail nor end it
    // without any rows.
    for (BrowseKey key : {BrowseKey::kDown, BrowseKey::kEnter, BrowseKey::kTab, BrowseKey::kEnd})
        EXPECT_TRUE(session->Press(key));
    // The list leaves out q, which ends the session, and / and w, which open a prompt that would
    // take the following letters as text.
    for (char command : std::string("caerpDkKvyn"))
        EXPECT_TRUE(session->Press(BrowseKey::kCharacter, command));
    session->Click(BrowseGeometry::kPaneTop, 3);
    session->Wheel(BrowseGeometry::kPaneTop, 3, -1);
    const std::string screen = cli::ScreenText(cli::DrawScreen(*session, false));
    EXPECT_NE(screen.find("master:"), std::string::npos);
    // At 60 columns the left pane has (60 - 1) / 2 = 29 cells. An empty pane line is those blanks
    // and the divider, with the blanks after it dropped.
    EXPECT_NE(screen.find("\n" + std::string(29, ' ') + "|\n"), std::string::npos) << screen;
}

struct LoadingCase {
    // Becomes the last part of the test's name, where GoogleTest allows letters and digits, so the
    // file name itself would not do.
    const char* label;
    int columns;
    const char* name;
    const char* firstLine;
};

class BrowseLoadingTest : public testing::TestWithParam<LoadingCase> {};

// Until the first screen, the terminal says what loads, the name as given.
TEST_P(BrowseLoadingTest, TheLoadingScreenNamesTheFile) {
    const LoadingCase& loading = GetParam();
    const cli::BrowseScreen screen = cli::DrawLoading(BrowseGeometry{loading.columns, 4}, loading.name);
    // The screen has four lines and each ends in a newline; the three below the text are empty.
    EXPECT_EQ(cli::ScreenText(screen), std::string(loading.firstLine) + "\n\n\n\n");
    // There is no tree yet, so there is no row for the terminal's cursor.
    EXPECT_EQ(screen.cursorLine, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BrowseLoadingTest,
    testing::Values(LoadingCase{"Name", 40, "big-result.xml", "loading big-result.xml\u2026"},
                    LoadingCase{"Path", 40, "../results/r.xml", "loading ../results/r.xml\u2026"},
                    // Cut at the terminal's width, as every line is.
                    LoadingCase{"CutAtTheWidth", 12, "big-result.xml", "loading big~"}),
    [](const testing::TestParamInfo<LoadingCase>& info) { return std::string(info.param.label); });

TEST_F(BrowseTest, AResizeMakesThePanesTheNewPages) {
    session_->Resize(BrowseGeometry{41, 9});
    // Nine lines less two above the panes and two below leave five rows.
    EXPECT_EQ(Source().VisibleCount(), 5);
    const std::string screen = Screen();
    // With 41 columns, (41 - 1) / 2 = 20 cells go to the left pane, the divider is cell 20, and
    // the right pane gets the other 20.
    EXPECT_EQ(Line(2), "  - AUTOSAR         |  - AUTOSAR");
    EXPECT_EQ(Line(8).size(), 41u);
    // A line too long for the terminal is cut to its width, with ~ in the last cell to show the
    // cut.
    EXPECT_EQ(Line(8).back(), '~');
}

}  // namespace
}  // namespace tessel
