// Difference tree nodes: selection, navigation, paired expansion, change
// test and colours, asserted on both trees at once.
#include <gtest/gtest.h>

#include "result/diff_result_item.h"
#include "support/tree_fixture.h"
#include "tree/node_merge_result.h"
#include "tree/row_colours.h"

namespace tessel {
namespace {

// One path leads down to two ports, Rp and Pp, with the constant C1 beside the component Swc. It
// holds CHANGED, EQUAL, ADDED and REMOVED nodes. The tests below count on its layout: Rp stands
// before Pp in the file but after it on screen, Rp has exactly two children, and C1 is the last
// row. An element added here can change the marks, row lists and counts they expect.
const char* const kComponent =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\">"
    "<CHANGED type=\"REQUIRED-INTERFACE-TREF\"><OLD>/a</OLD><NEW>/b</NEW></CHANGED>"
    "<EQUAL type=\"INIT-VALUE\"><VALUE>0</VALUE></EQUAL>"
    "</CHANGED>"
    "<ADDED type=\"P-PORT-PROTOTYPE\" short-name=\"Pp\"><ADDED type=\"PROVIDED-INTERFACE-TREF\"><NEW>/c</NEW></ADDED></ADDED>"
    "</CHANGED></CHANGED>"
    "<REMOVED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/>"
    "</CHANGED></CHANGED></CHANGED></CHANGED>";

bool Selected(const TreeView& tree, HTREEITEM row) { return (tree.GetItemState(row, TVIS_SELECTED) & TVIS_SELECTED) != 0; }

// The nodes marked, depth first, by short-name or tag.
std::string Marked(const DiffTreeNode& root) {
    std::string names;
    std::vector<const DiffTreeNode*> stack{&root};
    while (!stack.empty()) {
        const DiffTreeNode* node = stack.back();
        stack.pop_back();
        if (node->marked) names.append(node->item().hasShortName() ? node->item().shortName() : node->item().tag()) += " ";
        // Children go on the stack last to first, so the first child comes off next and the walk
        // keeps the file's order. For Rp that gives REQUIRED-INTERFACE-TREF before INIT-VALUE, the
        // reverse of the rows on screen.
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it) stack.push_back(*it);
    }
    return names;
}

TEST(SelectionTest, OutsideADevelopmentSessionOnlyTheClickedNode) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, false);
    DiffTreeNode& tref = tree.Node("REQUIRED-INTERFACE-TREF");
    // Outside a session Select marks the row but leaves the caret where it was, so the caret is
    // read before the click to compare with afterwards.
    const HTREEITEM caretBefore = tree.changeTree().GetNextItem(nullptr, TVGN_CARET);
    tref.Select();
    EXPECT_EQ(tree.selection().selectedNode(), &tref);
    EXPECT_EQ(Marked(tree.root()), "REQUIRED-INTERFACE-TREF ");
    EXPECT_TRUE(Selected(tree.sourceTree(), tref.EnsureSourceRow()));
    EXPECT_TRUE(Selected(tree.changeTree(), tref.EnsureChangeRow()));
    EXPECT_FALSE(Selected(tree.sourceTree(), tree.Node("Rp").EnsureSourceRow()));
    EXPECT_EQ(tree.changeTree().GetNextItem(nullptr, TVGN_CARET), caretBefore);
}

// The click lands on a reference that is no object, so the selection moves up to Rp. The marks
// then cover all of Rp's subtree, INIT-VALUE included, though that was neither clicked nor above
// the click.
TEST(SelectionTest, DevelopmentSessionClimbsToTheEnclosingObject) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    DiffTreeNode& port = tree.Node("Rp");
    tree.Node("REQUIRED-INTERFACE-TREF").Select();
    EXPECT_EQ(tree.selection().selectedNode(), &port);
    EXPECT_EQ(Marked(tree.root()), "Rp REQUIRED-INTERFACE-TREF INIT-VALUE ");
    // Climbing also moves the caret to the object, in both trees; the two tests without a climb
    // expect it to stay.
    EXPECT_EQ(tree.sourceTree().GetNextItem(nullptr, TVGN_CARET), port.EnsureSourceRow());
    EXPECT_EQ(tree.changeTree().GetNextItem(nullptr, TVGN_CARET), port.EnsureChangeRow());
    EXPECT_TRUE(Selected(tree.changeTree(), tree.Node("INIT-VALUE").EnsureChangeRow()) ||
                !tree.Node("INIT-VALUE").HasRows());
}

// Nothing from Pkg upwards is an object here, so the clicked node itself becomes the selection,
// with its subtree marked and the caret left alone. AR-PACKAGES, one level above, stays unmarked.
TEST(SelectionTest, DevelopmentSessionWithoutObjectSelectsTheClickedSubtree) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    DiffTreeNode& package = tree.Node("Pkg");
    const HTREEITEM caretBefore = tree.changeTree().GetNextItem(nullptr, TVGN_CARET);
    package.Select();
    EXPECT_EQ(tree.selection().selectedNode(), &package);
    EXPECT_TRUE(package.marked);
    EXPECT_TRUE(tree.Node("Swc").marked);
    EXPECT_TRUE(tree.Node("C1").marked);
    EXPECT_FALSE(tree.Node("AR-PACKAGES").marked);
    EXPECT_EQ(tree.changeTree().GetNextItem(nullptr, TVGN_CARET), caretBefore);
}

TEST(SelectionTest, SelectingTheSelectedNodeKeepsTheMarks) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    // This climbs to Rp, so the Select on Rp below hits a node that is selected already. If that
    // second call cleared the marks without setting them again, the two strings would differ.
    tree.Node("INIT-VALUE").Select();
    const std::string before = Marked(tree.root());
    tree.Node("Rp").Select();
    EXPECT_EQ(Marked(tree.root()), before);
    EXPECT_EQ(tree.sourceTree().GetNextItem(nullptr, TVGN_CARET), tree.Node("Rp").EnsureSourceRow());
}

TEST(SelectionTest, ANewSelectionClearsTheOldOne) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, false);
    tree.Node("Rp").Select();
    tree.Node("Pp").Select();
    EXPECT_EQ(Marked(tree.root()), "Pp ");
    EXPECT_FALSE(Selected(tree.sourceTree(), tree.Node("Rp").EnsureSourceRow()));
}

TEST(SelectionTest, ANewSelectionClearsEveryMarkOfASubtreeSelectedBefore) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    // Each round first marks the whole of Pkg, then selects something inside it: Rp, which has
    // children of its own, then C1, which has none. The second round also widens the selection
    // from Rp back to Pkg.
    for (const char* name : {"Rp", "C1"}) {
        tree.Node("Pkg").Select();
        tree.Node(name).Select();
        EXPECT_EQ(Marked(tree.root()), name == std::string("Rp") ? "Rp REQUIRED-INTERFACE-TREF INIT-VALUE " : "C1 ");
        for (const char* other : {"Swc", "Pp", "ELEMENTS", "Pkg"}) {
            EXPECT_FALSE(Selected(tree.sourceTree(), tree.Node(other).EnsureSourceRow())) << name << " " << other;
            EXPECT_FALSE(Selected(tree.changeTree(), tree.Node(other).EnsureChangeRow())) << name << " " << other;
        }
    }
}

// Both fixtures live at the same time. If the selected node were kept in one place for all
// controls, the second Select would clear the mark on the first tree's Rp.
TEST(SelectionTest, TwoControlsKeepTheirOwnSelections) {
    test::TreeFixture first;
    test::TreeFixture second;
    first.Show(kComponent);
    second.Show(kComponent);
    first.Node("Rp").Select();
    second.Node("Pp").Select();
    EXPECT_EQ(first.selection().selectedNode(), &first.Node("Rp"));
    EXPECT_TRUE(first.Node("Rp").marked);
    EXPECT_EQ(second.selection().selectedNode(), &second.Node("Pp"));
}

TEST(NavigationTest, NextShownNodeFollowsTheRowsAsShownAndClimbs) {
    test::TreeFixture tree;
    tree.Show(kComponent);
    // The rows sort by tag, then short-name: Swc before C1, Pp before Rp,
    // INIT-VALUE before REQUIRED-INTERFACE-TREF, whatever the file's order.
    EXPECT_EQ(tree.Node("INIT-VALUE").NextShownNode(), &tree.Node("REQUIRED-INTERFACE-TREF"));
    EXPECT_EQ(tree.Node("Pp").NextShownNode(), &tree.Node("Rp"));
    // The last row of a level: the answer is the next sibling of the
    // nearest ancestor that has one.
    EXPECT_EQ(tree.Node("REQUIRED-INTERFACE-TREF").NextShownNode(), &tree.Node("C1"));
    // Rp is the last row under PORTS, and PORTS the only one under Swc, so the climb passes two
    // levels before it finds C1.
    EXPECT_EQ(tree.Node("Rp").NextShownNode(), &tree.Node("C1"));
    // Swc has rows below it, yet the answer is C1: the node's own subtree is passed over.
    EXPECT_EQ(tree.Node("Swc").NextShownNode(), &tree.Node("C1"));
    // Nothing after the last row; a row above on screen is never the answer.
    EXPECT_EQ(tree.Node("C1").NextShownNode(), nullptr);
    EXPECT_EQ(tree.root().NextShownNode(), nullptr);
}

TEST(NavigationTest, FilteredOutSiblingIsSkipped) {
    test::TreeFixture tree;
    // Rules have to be set before Show, which builds the tree by them.
    tree.rules().ignoringTags = {"P-PORT-PROTOTYPE"};
    tree.Show(kComponent);
    EXPECT_FALSE(tree.Node("Pp").HasRows());
    EXPECT_EQ(tree.Node("Rp").NextShownNode(), &tree.Node("C1"));
}

struct ChangeCase {
    const char* name;
    const char* body;
    bool expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ChangeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class IsChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(IsChangeTest, OfTheTopNode) {
    test::TreeFixture tree;
    tree.Show(std::string("<NO_CHANGES/>") + GetParam().body);
    EXPECT_EQ(tree.root().IsChange(), GetParam().expected);
}

// The top node is EQUAL in all five cases, so a true comes from below it. An added object does not
// count; a changed object or a removed attribute does, even two levels down. No name function is
// passed, so the cases run as Trees/IsChangeTest.OfTheTopNode/0 to /4 in this order.
INSTANTIATE_TEST_SUITE_P(
    Trees, IsChangeTest,
    testing::Values(
        ChangeCase{"EqualPackageWithAddedObject",
                   "<EQUAL type=\"AR-PACKAGE\"><EQUAL type=\"ELEMENTS\"><ADDED type=\"APPLICATION-SW-COMPONENT-TYPE\"/>"
                   "</EQUAL></EQUAL>",
                   false},
        ChangeCase{"EqualPackageWithChangedObject",
                   "<EQUAL type=\"AR-PACKAGE\"><EQUAL type=\"ELEMENTS\"><CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\"/>"
                   "</EQUAL></EQUAL>",
                   true},
        ChangeCase{"EqualWithRemovedAttribute",
                   "<EQUAL type=\"X\"><EQUAL type=\"Y\"><REMOVED type=\"ATTR\"/></EQUAL></EQUAL>", true},
        ChangeCase{"EqualLeaf", "<EQUAL type=\"X\"/>", false},
        ChangeCase{"EqualObjectBelowEqual", "<EQUAL type=\"X\"><EQUAL type=\"SYSTEM\"><EQUAL type=\"Y\"/></EQUAL></EQUAL>",
                   false}));

TEST(IsChangeTest, RemovedAttributeElementIsAChange) {
    test::TreeFixture tree;
    tree.Show("<CHANGED type=\"A\"><REMOVED type=\"ATTR\"/><ADDED type=\"SYSTEM\"/></CHANGED>");
    EXPECT_TRUE(tree.Node("ATTR").IsChange());
    EXPECT_FALSE(tree.Node("SYSTEM").IsChange());
}

TEST(ColourTest, ChangedValuesAreRedEvenWithDecisions) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    const DiffTreeNode& tref = tree.Node("REQUIRED-INTERFACE-TREF");
    EXPECT_EQ(RowTextColour(tref, true, true), RGB(255, 0, 0));
    EXPECT_EQ(RowTextColour(tref, false, false), RGB(255, 0, 0));
}

TEST(ColourTest, DecisionColoursGreyTheLosingSide) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    DiffTreeNode& port = tree.Node("Pp");
    // A new merge-result object overwrites the workspace: the source side loses.
    EXPECT_EQ(RowTextColour(port, true, true), RGB(192, 192, 192));
    // The first flag picks the side, true for the source; the second turns the decision colours
    // on. With them off, the losing side is black too.
    EXPECT_EQ(RowTextColour(port, false, true), RGB(0, 0, 0));
    EXPECT_EQ(RowTextColour(port, true, false), RGB(0, 0, 0));
    MergeResultOf(port.item())->SetState(KeepWorkspaceObject);
    EXPECT_EQ(RowTextColour(port, true, true), RGB(0, 0, 0));
    EXPECT_EQ(RowTextColour(port, false, true), RGB(192, 192, 192));
    // A merge has no loser, so both sides get the same middle grey.
    MergeResultOf(port.item())->SetState(MergeWorkspaceObjectImport);
    EXPECT_EQ(RowTextColour(port, true, true), RGB(134, 134, 134));
    EXPECT_EQ(RowTextColour(port, false, true), RGB(134, 134, 134));
    // A grey parent path outranks the merge colour: 134 becomes the lighter 192.
    port.parentPathGrey = true;
    EXPECT_EQ(RowTextColour(port, false, true), RGB(192, 192, 192));
}

TEST(ColourTest, OutsideADevelopmentSessionRowsAreBlack) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, false);
    EXPECT_EQ(RowTextColour(tree.Node("Pp"), true, true), RGB(0, 0, 0));
    EXPECT_EQ(MergeResultOf(tree.Node("Pp").item()), nullptr);
}

TEST(ExpansionTest, AfterABuildChangedElementsAreReachable) {
    test::TreeFixture tree;
    tree.Show(kComponent);
    // Each line is a row's depth and the text on either side, n.a. standing where the element does
    // not exist. Rows down to depth 7 are listed though nothing was expanded by hand; below Pp the
    // list stops, without its PROVIDED-INTERFACE-TREF.
    EXPECT_EQ(test::Lines(tree.PairedRows()),
              "0 AUTOSAR | AUTOSAR\n"
              "1 AR-PACKAGES | AR-PACKAGES\n"
              "2 AR-PACKAGE short-name: Pkg | AR-PACKAGE short-name: Pkg\n"
              "3 ELEMENTS | ELEMENTS\n"
              "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc | APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
              "5 PORTS | PORTS\n"
              "6 n.a. | P-PORT-PROTOTYPE short-name: Pp\n"
              "6 R-PORT-PROTOTYPE short-name: Rp | R-PORT-PROTOTYPE short-name: Rp\n"
              "7 INIT-VALUE: 0 | INIT-VALUE: 0\n"
              "7 REQUIRED-INTERFACE-TREF: /a | REQUIRED-INTERFACE-TREF: /b\n"
              "4 CONSTANT-SPECIFICATION short-name: C1 | n.a.\n");
}

TEST(ExpansionTest, ExpandingByHandOpensThePairAndItsAncestors) {
    test::TreeFixture tree;
    tree.Show(kComponent);
    DiffTreeNode& port = tree.Node("Rp");
    // With Swc closed first, opening Rp alone would leave it out of sight. ExpandPair therefore
    // has to open PORTS and Swc as well, in both trees.
    tree.Node("Swc").CollapsePair();
    port.ExpandPair({});
    for (const DiffTreeNode* node : {&port, &tree.Node("PORTS"), &tree.Node("Swc")}) {
        EXPECT_TRUE(tree.sourceTree().GetItemState(node->insertedSourceRow(), TVIS_EXPANDED) & TVIS_EXPANDED);
        EXPECT_TRUE(tree.changeTree().GetItemState(node->insertedChangeRow(), TVIS_EXPANDED) & TVIS_EXPANDED);
    }
    tree.PairedRows();
}

TEST(ExpansionTest, CollapsingAChangedElementCollapsesItsChangedChildren) {
    test::TreeFixture tree;
    tree.Show(kComponent);
    tree.Node("Rp").ExpandPair({});
    // Closing Swc has to close PORTS and Rp too, so opening Swc again shows one more level and no
    // more.
    tree.Node("Swc").CollapsePair();
    tree.Node("Swc").ExpandPair({});
    EXPECT_FALSE(tree.sourceTree().GetItemState(tree.Node("PORTS").EnsureSourceRow(), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(tree.changeTree().GetItemState(tree.Node("Rp").EnsureChangeRow(), TVIS_EXPANDED) & TVIS_EXPANDED);
    // The build shows 11 rows. With PORTS closed, Pp, Rp and Rp's two children drop out, which
    // leaves 7.
    EXPECT_EQ(tree.PairedRows().size(), 7u);
}

TEST(ExpansionTest, ExpandPairIgnoresANestedCallOnTheSameNode) {
    test::TreeFixture tree;
    tree.Show(kComponent);
    DiffTreeNode& port = tree.Node("Rp");
    port.CollapsePair();
    // Sets by hand the flag that marks an expansion under way. A call that finds it set leaves the
    // rows as they are, which stops an expansion from re-entering itself.
    port.expanding = true;
    port.ExpandPair({});
    EXPECT_FALSE(tree.sourceTree().GetItemState(port.EnsureSourceRow(), TVIS_EXPANDED) & TVIS_EXPANDED);
    port.expanding = false;
}

TEST(StructureTest, CloneUnderCopiesTheSubtreeWithoutRows) {
    test::TreeFixture tree;
    tree.Show(kComponent);
    DiffTreeNode& port = tree.Node("Rp");
    port.suppressed = true;
    DiffTreeNode& copy = port.CloneUnder(tree.Node("C1"));
    // Copy and original share one result item by address; only the nodes are new.
    EXPECT_EQ(&copy.item(), &port.item());
    EXPECT_EQ(copy.parent(), &tree.Node("C1"));
    EXPECT_TRUE(copy.suppressed);
    EXPECT_FALSE(copy.HasRows());
    ASSERT_EQ(copy.children().size(), 2u);
    EXPECT_EQ(copy.children()[0]->sourceText(), port.children()[0]->sourceText());
    EXPECT_EQ(copy.children()[1]->parent(), &copy);
}

TEST(StructureTest, MoveUnderAppendsTheSubtree) {
    test::TreeFixture tree;
    tree.Show(kComponent);
    DiffTreeNode& port = tree.Node("Pp");
    DiffTreeNode& target = tree.Node("C1");
    port.MoveUnder(&target);
    EXPECT_EQ(port.parent(), &target);
    EXPECT_EQ(target.children().back(), &port);
    EXPECT_EQ(tree.Node("PORTS").children().size(), 1u);
    // A null target is ignored, and the node stays under C1.
    port.MoveUnder(nullptr);
    EXPECT_EQ(port.parent(), &target);
}

}  // namespace
}  // namespace tessel
