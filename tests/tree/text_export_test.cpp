// The selection as text: the layout of lines and TABs for each choice of
// labels, what selectedOnly leaves out, and deep trees.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "result/diff_result_item.h"
#include "support/tree_fixture.h"
#include "tree/text_export.h"
#include "support/tree_walk.h"

namespace tessel {
namespace {

// A with children B (which has C) and D.
const char* const kTree =
    "<CHANGED type=\"A\"><CHANGED type=\"B\"><CHANGED type=\"C\"><OLD>1</OLD><NEW>2</NEW></CHANGED></CHANGED>"
    "<CHANGED type=\"D\"><OLD>1</OLD><NEW>2</NEW></CHANGED></CHANGED>";

// Labels that show which side and node a piece of text came from: "As", "Ac".
void LabelByTag(DiffTreeNode& root) {
    // Returning true lets the walk go on below the node, so nodes without rows get labels too; the
    // hidden and filtered-out nodes C and D rely on that.
    WalkPreOrder(root, [](DiffTreeNode& node) {
        node.SetTexts(std::string(node.item().tag()) + "s", std::string(node.item().tag()) + "c");
        return true;
    });
}

// Writes the mark of each visited node, so a node whose tag is missing from the set is cleared,
// not left as it was. An empty set therefore unmarks the whole tree. The field is set directly,
// without Select, so a case can mark combinations that no single click has to produce.
void MarkOnly(DiffTreeNode& root, const std::set<std::string>& tags) {
    WalkPreOrder(root, [&](DiffTreeNode& node) {
        node.marked = tags.contains(std::string(node.item().tag()));
        return true;
    });
}

// Members not named here keep their defaults, which leaves the change side and selectedOnly off in
// the cases that use this constant.
constexpr TextExportOptions kSourceTree{.source = true, .children = true};

// One export of the subtree at top. The marked set names all marked nodes, not additions to
// earlier marks, and expected holds only the appended part.
struct LayoutCase {
    const char* name;
    TextExportOptions options;
    const char* top;
    std::set<std::string> marked;
    const char* expected;
};

class TextExportLayoutTest : public testing::TestWithParam<LayoutCase> {};

// Labels and marks belong to the nodes, so they are set after Show has built the tree. The text
// starts non-empty to catch an export that clears or overwrites what the caller already had.
TEST_P(TextExportLayoutTest, IsAppendedByteForByte) {
    const LayoutCase& c = GetParam();
    test::TreeFixture tree;
    tree.Show(kTree);
    LabelByTag(tree.root());
    MarkOnly(tree.root(), c.marked);
    std::string text = "before\r\n";
    EXPECT_TRUE(AppendText(tree.Node(c.top), c.options, text));
    EXPECT_EQ(text, std::string("before\r\n") + c.expected);
}

// With one side, each line below the top node gets a single TAB whatever its depth: C lies two
// levels under A, yet its line is "\tCs". With both sides the TAB separates the two labels
// instead, and nothing is indented. Leaving out an unmarked node takes its descendants along, so C
// is missing when B is unmarked although C itself is marked.
INSTANTIATE_TEST_SUITE_P(
    Options, TextExportLayoutTest,
    testing::Values(
        LayoutCase{"SourceOnly", kSourceTree, "A", {}, "As\r\n\tBs\r\n\tCs\r\n\tDs\r\n"},
        LayoutCase{"ChangeOnly", {.change = true, .children = true}, "A", {}, "Ac\r\n\tBc\r\n\tCc\r\n\tDc\r\n"},
        LayoutCase{"BothSidesHaveNoIndent",
                   {.source = true, .change = true, .children = true},
                   "A",
                   {},
                   "As\tAc\r\nBs\tBc\r\nCs\tCc\r\nDs\tDc\r\n"},
        LayoutCase{"NeitherSideKeepsTheLines", {.children = true}, "A", {}, "\r\n\t\r\n\t\r\n\t\r\n"},
        LayoutCase{"WithoutChildrenOneLine", {.source = true, .change = true}, "A", {}, "As\tAc\r\n"},
        LayoutCase{"InnerNodeStartsWithoutTab", kSourceTree, "B", {}, "Bs\r\n\tCs\r\n"},
        LayoutCase{"SelectedOnlyLeavesAnUnmarkedSubtreeOut",
                   {.source = true, .children = true, .selectedOnly = true},
                   "A",
                   {"A", "C", "D"},
                   "As\r\n\tDs\r\n"},
        LayoutCase{"SelectedOnlyKeepsMarkedNodes",
                   {.source = true, .change = true, .children = true, .selectedOnly = true},
                   "A",
                   {"A", "B", "D"},
                   "As\tAc\r\nBs\tBc\r\nDs\tDc\r\n"},
        LayoutCase{"UnmarkedNodesAreExportedWithoutSelectedOnly", kSourceTree, "A", {"C"},
                   "As\r\n\tBs\r\n\tCs\r\n\tDs\r\n"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// B and C are marked, but the unmarked top node A already ends the export. The false result tells
// the caller that nothing was appended.
TEST(TextExportTest, AnUnmarkedTopNodeIsLeftOutAndTheTextUntouched) {
    test::TreeFixture tree;
    tree.Show(kTree);
    MarkOnly(tree.root(), {"B", "C"});
    std::string text = "before";
    EXPECT_FALSE(AppendText(tree.Node("A"), {.source = true, .children = true, .selectedOnly = true}, text));
    EXPECT_EQ(text, "before");
}

TEST(TextExportTest, HiddenAndFilteredOutNodesAreExported) {
    test::TreeFixture tree;
    tree.rules().hidingTags = {"C"};
    tree.rules().ignoringTags = {"D"};
    tree.Show(kTree);
    // Guards the premise: if D still had rows, the export below would prove nothing about
    // filtered-out nodes. Collapsing A then covers the third way a node can be out of sight.
    ASSERT_FALSE(tree.Node("D").HasRows());
    tree.Node("A").CollapsePair();
    LabelByTag(tree.root());
    std::string text;
    AppendText(tree.Node("A"), kSourceTree, text);
    EXPECT_EQ(text, "As\r\n\tBs\r\n\tCs\r\n\tDs\r\n");
}

// Keeps the labels that the tree builds itself. An added node has no source side and a removed one
// no change side, so that column reads "n.a."; the TREF inside the added PORT gets it as well.
TEST(TextExportTest, BuiltLabelsIncludingNotAvailable) {
    test::TreeFixture tree;
    tree.Show("<CHANGED type=\"A\"><ADDED type=\"PORT\" short-name=\"P\"><ADDED type=\"TREF\"><NEW>/c</NEW></ADDED>"
              "</ADDED><REMOVED type=\"VALUE\"><OLD>0</OLD></REMOVED></CHANGED>");
    std::string text;
    AppendText(tree.Node("A"), {.source = true, .change = true, .children = true}, text);
    EXPECT_EQ(text,
              "A\tA\r\n"
              "n.a.\tPORT short-name: P\r\n"
              "n.a.\tTREF: /c\r\n"
              "VALUE: 0\tn.a.\r\n");
}

TEST(TextExportTest, DeepTreeWithoutRecursion) {
    constexpr int kDepth = 100000;
    test::TreeFixture tree;
    tree.Show("<CHANGED type=\"A\"/>");
    DiffTreeNode* deepest = &tree.root();
    // Each new node becomes the child of the one before, giving a single chain. All of them share
    // the root's item, so LabelByTag gives each the label "As".
    for (int i = 0; i < kDepth; ++i) deepest = &DiffTreeNode::Create(deepest->item(), *deepest, {});
    LabelByTag(tree.root());
    std::string text;
    AppendText(tree.root(), kSourceTree, text);
    std::string expected = "As\r\n";
    // One TAB per line keeps the result small: 4 + 5 * 100000 = 500004 characters. A TAB per level
    // would need about five billion.
    for (int i = 0; i < kDepth; ++i) expected += "\tAs\r\n";
    EXPECT_EQ(text, expected);
}

struct SelectionCase {
    const char* name;
    bool developmentSession;  // a selection then marks the whole subtree
    TextExportOptions options;
    const char* expected;
};

class TextExportSelectionTest : public testing::TestWithParam<SelectionCase> {};

TEST_P(TextExportSelectionTest, OfTheSelectedNode) {
    const SelectionCase& c = GetParam();
    test::TreeFixture tree;
    tree.Show(kTree, FilterFlags{}, c.developmentSession);
    LabelByTag(tree.root());
    // Selecting is what sets the marks here, unlike MarkOnly above: B alone in a normal session, B
    // and C in a development session.
    tree.Node("B").Select();
    ASSERT_EQ(tree.selection().selectedNode(), &tree.Node("B"));
    EXPECT_EQ(SelectedText(tree.selection(), c.options), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, TextExportSelectionTest,
    testing::Values(
        SelectionCase{"OnlyTheClickedNodeIsMarked", false, {.source = true, .children = true, .selectedOnly = true},
                      "Bs\r\n"},
        SelectionCase{"TheSubtreeIsMarked", true, {.source = true, .children = true, .selectedOnly = true},
                      "Bs\r\n\tCs\r\n"},
        SelectionCase{"UnmarkedChildrenWithoutSelectedOnly", false, kSourceTree, "Bs\r\n\tCs\r\n"}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST(TextExportSelectionTest, NothingWithoutASelectionOrWhenTheSelectedNodeIsLeftOut) {
    test::TreeFixture tree;
    tree.Show(kTree);
    EXPECT_EQ(SelectedText(tree.selection(), kSourceTree), std::nullopt);
    tree.Node("B").Select();
    // Clears the mark but leaves B selected, so the empty result comes from selectedOnly and not
    // from a lost selection. Both situations give nullopt rather than an empty string.
    tree.Node("B").marked = false;
    EXPECT_EQ(SelectedText(tree.selection(), {.source = true, .selectedOnly = true}), std::nullopt);
}

}  // namespace
}  // namespace tessel
