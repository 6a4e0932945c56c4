// The tree builder: labels of both sides, short-name paths, the path index.
#include <gtest/gtest.h>

#include "support/result_files.h"
#include "support/tree_fixture.h"

namespace tessel {
namespace {

// Every node, depth first: "<depth> <source text> | <change text>".
std::string NodeLines(const DiffTreeNode& root) {
    std::string text;
    // An explicit stack takes the place of recursion; each entry carries its depth, as the text
    // needs it and the walk doesn't otherwise know it.
    std::vector<std::pair<const DiffTreeNode*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        // Copies the pair, because a reference into the stack would dangle after pop_back.
        const auto [node, depth] = stack.back();
        stack.pop_back();
        text += std::to_string(depth) + " ";
        text += node->sourceText();
        text += " | ";
        text += node->changeText();
        text += "\n";
        // Children go on in reverse so that the first one comes off first and the lines follow
        // document order.
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it)
            stack.push_back({*it, depth + 1});
    }
    return text;
}

// ELEMENTS holds an added, a removed and a changed element, and the changed one holds an equal
// one. AUTOSAR, AR-PACKAGES, ELEMENTS, IS-SERVICE and TYPE-TREF have no short-name, which matters
// for the paths.
const char* const kWorkedExample =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<ADDED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\"/>"
    "<REMOVED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/>"
    "<CHANGED type=\"SENDER-RECEIVER-INTERFACE\" short-name=\"If1\">"
    "<CHANGED type=\"IS-SERVICE\"><OLD>false</OLD><NEW>true</NEW></CHANGED>"
    "<EQUAL type=\"VARIABLE-DATA-PROTOTYPE\" short-name=\"De1\"><EQUAL type=\"TYPE-TREF\"><VALUE>/Pkg/T</VALUE></EQUAL>"
    "</EQUAL></CHANGED></CHANGED></CHANGED></CHANGED></CHANGED>";

// An added element has no source side and a removed one no change side; the absent side reads
// "n.a.". IS-SERVICE takes its source text from OLD and its change text from NEW, while the equal
// TYPE-TREF shows its one VALUE on both sides.
TEST(BuilderTest, WorkedExampleLabels) {
    test::TreeFixture tree;
    tree.Show(kWorkedExample);
    EXPECT_EQ(NodeLines(tree.root()),
              "0 AUTOSAR | AUTOSAR\n"
              "1 AR-PACKAGES | AR-PACKAGES\n"
              "2 AR-PACKAGE short-name: Pkg | AR-PACKAGE short-name: Pkg\n"
              "3 ELEMENTS | ELEMENTS\n"
              "4 n.a. | APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
              "4 CONSTANT-SPECIFICATION short-name: C1 | n.a.\n"
              "4 SENDER-RECEIVER-INTERFACE short-name: If1 | SENDER-RECEIVER-INTERFACE short-name: If1\n"
              "5 IS-SERVICE: false | IS-SERVICE: true\n"
              "5 VARIABLE-DATA-PROTOTYPE short-name: De1 | VARIABLE-DATA-PROTOTYPE short-name: De1\n"
              "6 TYPE-TREF: /Pkg/T | TYPE-TREF: /Pkg/T\n");
}

// Only named elements add a segment, so AR-PACKAGES and ELEMENTS leave no trace in "/Pkg/C1", and
// the unnamed root stands under "/". Entries come in path order, not document order: Swc is
// written first below ELEMENTS but listed last. Its "n.a." is the source text of an added element,
// which is indexed all the same.
TEST(BuilderTest, WorkedExamplePathIndex) {
    test::TreeFixture tree;
    tree.Show(kWorkedExample);
    std::string index;
    for (const auto& [path, node] : tree.Builder().pathIndex().Entries()) index += path + " -> " + std::string(node->sourceText()) + "\n";
    EXPECT_EQ(index,
              "/ -> AUTOSAR\n"
              "/Pkg -> AR-PACKAGE short-name: Pkg\n"
              "/Pkg/C1 -> CONSTANT-SPECIFICATION short-name: C1\n"
              "/Pkg/If1 -> SENDER-RECEIVER-INTERFACE short-name: If1\n"
              "/Pkg/If1/De1 -> VARIABLE-DATA-PROTOTYPE short-name: De1\n"
              "/Pkg/Swc -> n.a.\n");
    // TYPE-TREF has no short-name, so its path is that of its nearest named ancestor, De1. Node
    // finds it by its tag for the same reason.
    EXPECT_EQ(DiffTreeBuilder::ArPath(&tree.Node("TYPE-TREF").item()), "/Pkg/If1/De1");
}

// One element and the label expected on either side of its row.
struct LabelCase {
    const char* name;
    const char* element;
    const char* source;
    const char* change;
};

// GoogleTest finds this overload through the namespace of LabelCase and shows the case by name;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, LabelsOfBothSides) {
    const LabelCase& c = GetParam();
    test::TreeFixture tree;
    // The rules must be in place before Show, which builds the labels. The second rule, for
    // "ECUC", is a bait: it is a prefix of several tags below but equals none, so "Prefix" must
    // not turn up in a label.
    tree.rules().namingRules["ECUC-CONTAINER-VALUE"] = "Container";
    tree.rules().namingRules["ECUC"] = "Prefix";
    // The wrapper makes the element under test the first child of the root, whatever its kind.
    tree.Show(std::string("<CHANGED type=\"ROOT\">") + c.element + "</CHANGED>");
    // Stops the test here when the element gave no node, as the next line takes the first child
    // unchecked.
    ASSERT_FALSE(tree.root().children().empty());
    const DiffTreeNode& node = *tree.root().children()[0];
    EXPECT_EQ(node.sourceText(), c.source);
    EXPECT_EQ(node.changeText(), c.change);
}

// A label is the tag or its replacement, then the short-name and context-info where present, then
// ": " and the value. An attribute that is present but empty keeps its caption, hence the two
// spaces in "X short-name:  context-info: ". In the last case the value belongs to an inner EQUAL
// without a type, and the outer label stays a bare "X".
INSTANTIATE_TEST_SUITE_P(
    Elements, LabelTest,
    testing::Values(
        LabelCase{"AddedWithoutNew", "<ADDED type=\"X\" short-name=\"S\"/>", "n.a.", "X short-name: S"},
        LabelCase{"ChangedWithoutValues", "<CHANGED type=\"X\"/>", "X", "X"},
        LabelCase{"ChangedValue", "<CHANGED type=\"ECUC-NUMERICAL-PARAM-VALUE\"><OLD>10</OLD><NEW>20</NEW></CHANGED>",
                  "ECUC-NUMERICAL-PARAM-VALUE: 10", "ECUC-NUMERICAL-PARAM-VALUE: 20"},
        LabelCase{"RemovedWithOld", "<REMOVED type=\"X\"><OLD>o</OLD></REMOVED>", "X: o", "n.a."},
        LabelCase{"AllParts", "<EQUAL type=\"X\" short-name=\"S\" context-info=\"C\"><VALUE>v</VALUE></EQUAL>",
                  "X short-name: S context-info: C: v", "X short-name: S context-info: C: v"},
        LabelCase{"EmptyAttributesKeepTheirLabels", "<EQUAL type=\"X\" short-name=\"\" context-info=\"\"/>",
                  "X short-name:  context-info: ", "X short-name:  context-info: "},
        LabelCase{"NamingReplacesTheTagOnly",
                  "<EQUAL type=\"ECUC-CONTAINER-VALUE\" short-name=\"S\"><VALUE>v</VALUE></EQUAL>",
                  "Container short-name: S: v", "Container short-name: S: v"},
        LabelCase{"NamingOnAnAddedElement",
                  "<ADDED type=\"ECUC-CONTAINER-VALUE\" short-name=\"S\"><NEW>n</NEW></ADDED>", "n.a.",
                  "Container short-name: S: n"},
        LabelCase{"NamingOnAChangedValue", "<CHANGED type=\"ECUC-CONTAINER-VALUE\"><OLD>1</OLD><NEW>2</NEW></CHANGED>",
                  "Container: 1", "Container: 2"},
        LabelCase{"NamingOnARemovedElement", "<REMOVED type=\"ECUC-CONTAINER-VALUE\"><OLD>o</OLD></REMOVED>",
                  "Container: o", "n.a."},
        LabelCase{"NamingNeedsTheWholeTag", "<EQUAL type=\"ECUC-REFERENCE-VALUE\"/>", "ECUC-REFERENCE-VALUE",
                  "ECUC-REFERENCE-VALUE"},
        LabelCase{"NestedEqualWithoutTag", "<EQUAL type=\"X\"><EQUAL><VALUE>v</VALUE></EQUAL></EQUAL>", "X", "X"}));

// NO_CHANGES is none of the four kinds with labels, so both texts are empty and not "n.a.".
TEST(BuilderTest, OtherKindsHaveEmptyLabels) {
    test::TreeFixture tree;
    tree.Show("<NO_CHANGES/>");
    EXPECT_EQ(tree.root().sourceText(), "");
    EXPECT_EQ(tree.root().changeText(), "");
}

// The added X and the removed Y both come to "/P/S". X stands first in the document and keeps the
// path; Y doesn't replace it.
TEST(BuilderTest, FirstRegistrationOfAPathWins) {
    test::TreeFixture tree;
    tree.Show("<CHANGED type=\"A\" short-name=\"P\"><ADDED type=\"X\" short-name=\"S\"/>"
               "<REMOVED type=\"Y\" short-name=\"S\"/><CHANGED type=\"U\"><EQUAL type=\"Z\" short-name=\"E\"/></CHANGED>"
               "</CHANGED>");
    const auto& index = tree.Builder().pathIndex();
    ASSERT_NE(index.Find("/P/S"), nullptr);
    EXPECT_EQ(index.Find("/P/S")->item().tag(), "X");
    // Unnamed containers are skipped: never a doubled slash.
    ASSERT_NE(index.Find("/P/E"), nullptr);
    EXPECT_EQ(index.Find("/P/E")->item().tag(), "Z");
    EXPECT_EQ(index.Find("/P//E"), nullptr);
}

// Two different shapes give the same path "/P/a/b": one item named "a/b", and b below a. The item
// X comes first and holds it, so Z can't be found under that path, while its parent Y still has
// "/P/a".
TEST(BuilderTest, AShortNameWithSlashesReadsAsTheWrittenPath) {
    test::TreeFixture tree;
    tree.Show("<CHANGED type=\"A\" short-name=\"P\"><EQUAL type=\"X\" short-name=\"a/b\"/>"
               "<EQUAL type=\"Y\" short-name=\"a\"><EQUAL type=\"Z\" short-name=\"b\"/></EQUAL></CHANGED>");
    const auto& index = tree.Builder().pathIndex();
    ASSERT_NE(index.Find("/P/a/b"), nullptr);
    EXPECT_EQ(index.Find("/P/a/b")->item().tag(), "X");
    ASSERT_NE(index.Find("/P/a"), nullptr);
    EXPECT_EQ(index.Find("/P/a")->item().tag(), "Y");
    // A path is looked up from its leading slash on; without it there is no match.
    EXPECT_EQ(index.Find("P/a"), nullptr);
}

// The index makes room for a path per item; slashes give an item more, and
// the index grows for them.
TEST(BuilderTest, PathsOfManySegmentsOutgrowTheRoomMadeForTheItems) {
    // Four items are loaded, but their paths have far more segments: each of the three long names
    // brings ten, and P one, 31 in all.
    test::TreeFixture tree;
    std::string elements;
    for (const char* name : {"a/b/c/d/e/f/g/h/i/j", "k/l/m/n/o/p/q/r/s/t", "u/v/w/x/y/z/0/1/2/3"})
        elements += std::string("<EQUAL type=\"X\" short-name=\"") + name + "\"/>";
    tree.Show("<CHANGED type=\"A\" short-name=\"P\">" + elements + "</CHANGED>");
    const auto& index = tree.Builder().pathIndex();
    for (const char* path : {"/P/a/b/c/d/e/f/g/h/i/j", "/P/k/l/m/n/o/p/q/r/s/t", "/P/u/v/w/x/y/z/0/1/2/3"}) {
        ASSERT_NE(index.Find(path), nullptr) << path;
        EXPECT_EQ(index.Find(path)->item().tag(), "X");
    }
    // The segments on the way to a long path are no entries of their own: no item ends at "e", so
    // this prefix finds nothing.
    EXPECT_EQ(index.Find("/P/a/b/c/d/e"), nullptr);
    EXPECT_EQ(index.Find("/P")->item().tag(), "A");
}

TEST(BuilderTest, HidingAndIgnoringMarkNodes) {
    test::TreeFixture tree;
    tree.rules().hidingTags = {"H"};
    tree.rules().ignoringTags = {"I", "H"};
    tree.Show("<CHANGED type=\"A\"><CHANGED type=\"H\"/><CHANGED type=\"I\"/><CHANGED type=\"HH\"/></CHANGED>");
    const auto& children = tree.root().children();
    EXPECT_TRUE(children[0]->hidden && children[0]->suppressed);
    EXPECT_TRUE(!children[1]->hidden && children[1]->suppressed);
    EXPECT_TRUE(!children[2]->hidden && !children[2]->suppressed);
}

// The search starts below the node it is given, so the root isn't a result although its tag is T.
// It doesn't go into a match, which leaves out the T inside "a", but it does go through U and
// finds "b".
TEST(BuilderTest, CollectTopmostStopsAtMatches) {
    test::TreeFixture tree;
    tree.Show("<CHANGED type=\"T\" short-name=\"root\"><CHANGED type=\"T\" short-name=\"a\"><CHANGED type=\"T\"/></CHANGED>"
               "<CHANGED type=\"U\"><CHANGED type=\"T\" short-name=\"b\"/></CHANGED></CHANGED>");
    const std::vector<DiffTreeNode*> found = DiffTreeBuilder::CollectTopmost(tree.root(), "T");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->item().shortName(), "a");
    EXPECT_EQ(found[1]->item().shortName(), "b");
}

TEST(BuilderTest, DeepTreesBuildAndDieWithoutRecursion) {
    // Deep enough that one nested call per level would put a great strain on the call stack.
    constexpr int depth = 10000;
    // Declared before the builder and the root, so the items are destroyed after both, even when
    // an assertion ends the test early.
    const DiffResultItemList items = test::DeepItemChain(depth);
    test::TreeFixture views;
    DiffTreeSelection selection;
    RuleSet rules;
    // Only the two tree views come from the fixture; the items, rules and selection are the test's
    // own, because Show would have to parse a document this deep.
    DiffTreeBuilder builder(DiffTreeViews{&views.sourceTree(), &views.changeTree(), &selection}, false, rules);
    std::unique_ptr<DiffTreeNode> root;
    ASSERT_TRUE(builder.BuildTree(items, root));
    ApplyFilters(*root, FilterFlags{});
    root->ExpandPair(Expansion::kRecursive | Expansion::kSkipSelf);
    int visible = 0;
    // Counts the rows by walking from one visible row to the next. A row below a collapsed one
    // would be missed, so the sum also proves that the whole chain is expanded: 10000 links and
    // the top item make 10001.
    for (HTREEITEM row = views.sourceTree().GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
         row = views.sourceTree().GetNextItem(row, TVGN_NEXTVISIBLE))
        ++visible;
    EXPECT_EQ(visible, depth + 1);
    root->CollapsePair();
    EXPECT_TRUE(root->IsChange());
    // Both views are emptied while the nodes still exist.
    views.sourceTree().DeleteAllItems();
    views.changeTree().DeleteAllItems();
    // Destroys the chain of nodes inside the test, so that this step is covered along with
    // building, filtering, expanding and collapsing.
    root.reset();
}

// An empty list counts as success and leaves root null, so callers must check root as well as the
// result. Both tree views are null here, so the builder has to get by without them when there is
// nothing to build.
TEST(BuilderTest, NoItemsNoRoot) {
    DiffResultItemList items;
    RuleSet rules;
    DiffTreeSelection selection;
    DiffTreeBuilder builder(DiffTreeViews{nullptr, nullptr, &selection}, false, rules);
    std::unique_ptr<DiffTreeNode> root;
    EXPECT_TRUE(builder.BuildTree(items, root));
    EXPECT_FALSE(root);
}

}  // namespace
}  // namespace tessel
