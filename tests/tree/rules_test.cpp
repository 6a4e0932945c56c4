// The presentation rules: naming, ignoring and hiding at node creation, and
// the grouping, inlining and inverse inlining passes over the built tree.
#include <gtest/gtest.h>

#include <string>

#include "result/diff_result_item.h"
#include "support/tree_fixture.h"
#include "tree/merge_decisions.h"
#include "tree/node_merge_result.h"
#include "tree/row_colours.h"
#include "tree/rule_passes.h"

namespace tessel {
namespace {

// Every node, depth first: "<depth> <label>[ suppressed][ hidden][ group]",
// the label being the side that is not "n.a.".
std::string Shape(const DiffTreeNode& root) {
    std::string text;
    std::vector<std::pair<const DiffTreeNode*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        // Copied by value: pop_back destroys the entry, so a reference to it would dangle.
        const auto [node, depth] = stack.back();
        stack.pop_back();
        text += std::to_string(depth) + " ";
        // An element that exists on both sides is named by its source side. The changed IS-SERVICE
        // therefore reads "IS-SERVICE: false" in the shapes below, and its new value true does not
        // show; an added one falls back to the change side.
        text += node->sourceText() != "n.a." ? node->sourceText() : node->changeText();
        if (node->suppressed) text += " suppressed";
        if (node->hidden) text += " hidden";
        if (node->isGroup) text += " group";
        text += "\n";
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it)
            stack.push_back({*it, depth + 1});
    }
    return text;
}

// The worked example of the builder with a data type T that De1 refers to.
std::string Example(const std::string& reference = "<EQUAL type=\"TYPE-TREF\"><VALUE>/Pkg/T</VALUE></EQUAL>",
                    const std::string& elementKind = "EQUAL") {
    // reference is what De1 holds and elementKind its kind of change, written into both the
    // opening and the closing tag. The path of T is /Pkg/T: AR-PACKAGES and ELEMENTS have no
    // short-name and add nothing to it. By the same count De1 is /Pkg/If1/De1. The order of the
    // elements matters as well, since Shape keeps it: If1 stands before T, and T is the last child
    // of ELEMENTS.
    return "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
           "<CHANGED type=\"ELEMENTS\">"
           "<ADDED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\"/>"
           "<REMOVED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/>"
           "<CHANGED type=\"SENDER-RECEIVER-INTERFACE\" short-name=\"If1\">"
           "<CHANGED type=\"IS-SERVICE\"><OLD>false</OLD><NEW>true</NEW></CHANGED>"
           "<" + elementKind + " type=\"VARIABLE-DATA-PROTOTYPE\" short-name=\"De1\">" + reference + "</" +
           elementKind + "></CHANGED>"
           "<EQUAL type=\"IMPLEMENTATION-DATA-TYPE\" short-name=\"T\"><EQUAL type=\"CATEGORY\"><VALUE>VALUE</VALUE>"
           "</EQUAL></EQUAL>"
           "</CHANGED></CHANGED></CHANGED></CHANGED>";
}

// The first six lines of the shape, down to C1. Neither inlining nor its inverse touches them, so
// those tests spell out the lines from If1 on.
const char* const kExampleHead =
    "0 AUTOSAR\n"
    "1 AR-PACKAGES\n"
    "2 AR-PACKAGE short-name: Pkg\n"
    "3 ELEMENTS\n"
    "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
    "4 CONSTANT-SPECIFICATION short-name: C1\n";

TEST(NamingTest, TheLastNameOfATagWinsOnBothSides) {
    test::TreeFixture tree;
    tree.rules().namingRules["SENDER-RECEIVER-INTERFACE"] = "Interface";
    tree.rules().namingRules["SENDER-RECEIVER-INTERFACE"] = "S/R interface";
    // A rule without tags still makes a group. Its path is the very tag that was renamed, which
    // lets the last check show that the group row keeps its path as its text.
    tree.rules().groupingRules["SENDER-RECEIVER-INTERFACE"] = {};
    tree.Show(Example());
    const DiffTreeNode& senderReceiver = tree.Node("If1");
    EXPECT_EQ(senderReceiver.sourceText(), "S/R interface short-name: If1");
    EXPECT_EQ(senderReceiver.changeText(), "S/R interface short-name: If1");
    // A group row is named by its path only.
    EXPECT_EQ(tree.root().children().back()->sourceText(), "SENDER-RECEIVER-INTERFACE");
}

// A tree keeps the names of many renamed tags; every renamed element reads
// its own name, however many there are.
TEST(NamingTest, EveryRenamedTagReadsItsName) {
    test::TreeFixture tree;
    std::string elements;
    for (int i = 0; i < 300; ++i) {
        const std::string tag = "T" + std::to_string(i);
        tree.rules().namingRules[tag] = "Name " + std::to_string(i);
        // A removed element with a number as its value: tag T7 has to read "Name 7: 7" on the
        // source side and n.a. on the other. The number stands in both the name and the value, so
        // a name mixed up between tags shows.
        elements += "<REMOVED type=\"" + tag + "\"><OLD>" + std::to_string(i) + "</OLD></REMOVED>";
    }
    tree.Show("<CHANGED type=\"ROOT\">" + elements + "</CHANGED>");
    ASSERT_EQ(tree.root().children().size(), 300u);
    for (int i = 0; i < 300; ++i) {
        const DiffTreeNode& node = *tree.root().children()[i];
        EXPECT_EQ(node.sourceText(), "Name " + std::to_string(i) + ": " + std::to_string(i));
        EXPECT_EQ(node.changeText(), "n.a.");
    }
}

struct GroupingCase {
    const char* name;
    std::vector<std::pair<std::string, std::vector<std::string>>> rules;
    const char* shape;  // what follows the unchanged head of the example
};

void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.name; }

class GroupingTest : public testing::TestWithParam<GroupingCase> {};

TEST_P(GroupingTest, GathersTheTopmostNodesOfItsTags) {
    test::TreeFixture tree;
    for (const auto& [path, tags] : GetParam().rules) {
        // Indexing creates the entry even when the tag list is empty, which the case ThreeDeep
        // needs: its groups A and A/B gather nothing by tag but have to exist for A/B/C.
        std::vector<std::string>& listed = tree.rules().groupingRules[path];
        listed.insert(listed.end(), tags.begin(), tags.end());
    }
    tree.Show(Example());
    // The whole tree is compared, from the AUTOSAR line down.
    EXPECT_EQ(Shape(tree.root()), GetParam().shape);
}

// Groups are appended below the root, after the file's own children, and take the gathered nodes
// with their subtrees. A/B without a rule for A makes no group, and the tree stays as it was. With
// CONSTANT-SPECIFICATION in both X and Y, C1 ends in Y and X stays as an empty group. The rule
// named AR-PACKAGES makes a second node of that name instead of using the file's element. The
// function at the end names each case by its name field, which GoogleTest limits to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, GroupingTest,
    testing::Values(
        GroupingCase{"NestedWithoutItsParentGroup",
                     {{"A/B", {"SENDER-RECEIVER-INTERFACE"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n4 CONSTANT-SPECIFICATION short-name: C1\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "4 IMPLEMENTATION-DATA-TYPE short-name: T\n5 CATEGORY: VALUE\n"},
        GroupingCase{"NestedInsideItsParentGroup",
                     {{"A", {"CONSTANT-SPECIFICATION"}}, {"A/B", {"IMPLEMENTATION-DATA-TYPE"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "1 A group\n2 CONSTANT-SPECIFICATION short-name: C1\n"
                     "2 B group\n3 IMPLEMENTATION-DATA-TYPE short-name: T\n4 CATEGORY: VALUE\n"},
        GroupingCase{"ThreeDeep",
                     {{"A", {}}, {"A/B", {}}, {"A/B/C", {"APPLICATION-SW-COMPONENT-TYPE"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 CONSTANT-SPECIFICATION short-name: C1\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "4 IMPLEMENTATION-DATA-TYPE short-name: T\n5 CATEGORY: VALUE\n"
                     "1 A group\n2 B group\n3 C group\n4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"},
        GroupingCase{"ATagInTwoGroupsEndsInTheLast",
                     {{"X", {"CONSTANT-SPECIFICATION"}}, {"Y", {"CONSTANT-SPECIFICATION"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "4 IMPLEMENTATION-DATA-TYPE short-name: T\n5 CATEGORY: VALUE\n"
                     "1 X group\n1 Y group\n2 CONSTANT-SPECIFICATION short-name: C1\n"},
        GroupingCase{"ATagIsNoGroupName",
                     {{"AR-PACKAGES", {"IS-SERVICE"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n4 CONSTANT-SPECIFICATION short-name: C1\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "4 IMPLEMENTATION-DATA-TYPE short-name: T\n5 CATEGORY: VALUE\n"
                     "1 AR-PACKAGES group\n2 IS-SERVICE: false\n"},
        // A group's node has its name as its tag: a later rule of that tag
        // gathers the group.
        GroupingCase{"AGroupIsGatheredByItsNameAsATag",
                     {{"A", {"CONSTANT-SPECIFICATION"}}, {"B", {"A"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "4 IMPLEMENTATION-DATA-TYPE short-name: T\n5 CATEGORY: VALUE\n"
                     "1 B group\n2 A group\n3 CONSTANT-SPECIFICATION short-name: C1\n"},
        // What a group gathered is found by its short-name as a group inside it.
        GroupingCase{"AGatheredElementHoldsANestedGroup",
                     {{"A", {"IMPLEMENTATION-DATA-TYPE"}}, {"A/T", {"CONSTANT-SPECIFICATION"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "1 A group\n2 IMPLEMENTATION-DATA-TYPE short-name: T\n3 CATEGORY: VALUE\n"
                     "3 CONSTANT-SPECIFICATION short-name: C1\n"},
        GroupingCase{"AGatheredGroupHoldsANestedGroup",
                     {{"A", {"CONSTANT-SPECIFICATION"}}, {"B", {"A"}}, {"B/A", {"IMPLEMENTATION-DATA-TYPE"}}},
                     "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                     "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
                     "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                     "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T\n"
                     "1 B group\n2 A group\n3 CONSTANT-SPECIFICATION short-name: C1\n"
                     "3 IMPLEMENTATION-DATA-TYPE short-name: T\n4 CATEGORY: VALUE\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupingTest, RepeatedRebuildsGiveTheSameRowsAndNoPhantomElements) {
    test::TreeFixture tree;
    tree.rules().groupingRules["A"] = {"CONSTANT-SPECIFICATION"};
    tree.rules().groupingRules["A/B"] = {"IMPLEMENTATION-DATA-TYPE"};
    FilterFlags flags;
    flags.showEqual = true;
    tree.Show(Example(), flags, true);
    // The reference to the item is held across both rebuilds, while tree.root() is asked for again
    // each time, since a rebuild may replace the nodes.
    const DiffResultItem& rootItem = tree.root().item();
    const std::size_t itemChildren = rootItem.children().size();
    const std::vector<std::string> rows = tree.PairedRows();
    LONG objectChildren = 0;
    ASSERT_EQ(MergeResultOf(rootItem)->GetChildCount(&objectChildren), S_OK);
    for (int rebuild = 2; rebuild <= 3; ++rebuild) {
        SCOPED_TRACE("rebuild " + std::to_string(rebuild));
        ASSERT_EQ(tree.view().Rebuild(), S_OK);
        EXPECT_EQ(tree.PairedRows(), rows);
        EXPECT_EQ(tree.root().children().back()->sourceText(), "A");
        EXPECT_TRUE(tree.root().children().back()->isGroup);
        EXPECT_EQ(rootItem.children().size(), itemChildren);
        LONG count = 0;
        ASSERT_EQ(MergeResultOf(rootItem)->GetChildCount(&count), S_OK);
        // Left-over group entries would show here: two groups added on top of the 3 would make 5
        // after the first rebuild and 7 after the second. The children of the file's item, checked
        // above, have to stay the same in number too.
        EXPECT_EQ(count, objectChildren);
    }
    // The merge result holds the current build's two group rows beside the
    // file's one element below the root, and nothing else.
    EXPECT_EQ(objectChildren, 3);
}

TEST(GroupingTest, ClearTakesTheGroupItemsWithIt) {
    test::TreeFixture tree;
    tree.rules().groupingRules["A"] = {"CONSTANT-SPECIFICATION"};
    tree.Show(Example(), FilterFlags{}, true);
    ComPtr<INodeMergeResult> root;
    ASSERT_TRUE(tree.view().GetMergeResult(root.Put()));
    tree.view().Clear();
    // Starts at a value that is no count, so a result left unwritten cannot pass. One child
    // remains, the file's AR-PACKAGES; the entry of group A is gone.
    LONG count = -1;
    ASSERT_EQ(root->GetChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
}

// An element found by its short-name for a group path, then gathered into
// another group, names no group at its old place: the group is made anew.
TEST(GroupingTest, AGatheredElementNoLongerNamesAGroupWhereItWas) {
    test::TreeFixture tree;
    // When the pass reaches path Z, the element P named Z has already moved into A. Nothing
    // directly below the root is called Z any more, so a new group Z is made, and Z/q goes into
    // that one. No element has tag R; that rule is there for its path.
    tree.rules().groupingRules["A"] = {"P"};
    tree.rules().groupingRules["Z"] = {"R"};
    tree.rules().groupingRules["Z/q"] = {"Q"};
    tree.Show("<CHANGED type=\"AUTOSAR\"><ADDED type=\"P\" short-name=\"Z\"/><ADDED type=\"Q\" short-name=\"q1\"/>"
              "</CHANGED>");
    EXPECT_EQ(Shape(tree.root()), "0 AUTOSAR\n1 A group\n2 P short-name: Z\n1 Z group\n2 q group\n3 Q short-name: q1\n");
}

// Thousands of group rules, each gathering the one element of its tag.
TEST(GroupingTest, ManyRulesEachGatherTheirTag) {
    constexpr int kRules = 3000;
    std::string body = "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"ELEMENTS\">";
    test::TreeFixture tree;
    for (int i = 0; i < kRules; ++i) {
        const std::string n = std::to_string(i);
        body += "<ADDED type=\"T" + n + "\" short-name=\"e" + n + "\"/>";
        tree.rules().groupingRules["G" + n] = {"T" + n};
        // The same tag is listed again one level down: G7 gathers e7 and G7/H then takes it over,
        // so G7 ends up with H as its only child and H with e7.
        tree.rules().groupingRules["G" + n + "/H"] = {"T" + n};
        tree.rules().ignoringTags.push_back("U" + n);
        tree.rules().namingRules["T" + n] = "N" + n;
    }
    body += "</CHANGED></CHANGED>";
    FilterFlags flags;
    flags.showAdded = false;
    tree.Show(body, flags);
    EXPECT_TRUE(tree.Node("ELEMENTS").children().empty());
    // Below the root: ELEMENTS, then the groups in the order of their paths.
    const auto& groups = tree.root().children();
    // The 3000 groups and ELEMENTS, which stays in place though emptied. It is the first child, so
    // the loop starts at 1.
    ASSERT_EQ(groups.size(), static_cast<std::size_t>(kRules) + 1);
    for (std::size_t g = 1; g < groups.size(); ++g) {
        const DiffTreeNode& group = *groups[g];
        ASSERT_EQ(group.children().size(), 1u) << group.sourceText();
        const DiffTreeNode& inner = *group.children().front();
        EXPECT_EQ(inner.sourceText(), "H");
        ASSERT_EQ(inner.children().size(), 1u) << group.sourceText();
        // Drops the G to get the number from the group's own text. The position does not give it:
        // sorted as text, G10 comes before G2.
        const std::string n = group.sourceText().substr(1);
        EXPECT_EQ(inner.children().front()->changeText(), "N" + n + " short-name: e" + n);
    }
}

TEST(GroupingTest, ManySiblingsMoveInOnePass) {
    constexpr int kSiblings = 50000;
    std::string body = "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"ELEMENTS\">";
    // Tags alternate, so every second child leaves ELEMENTS. Taking 25000 of them out of an array
    // one at a time would shift the rest each time, 49999 entries for the first alone; one pass
    // over the siblings avoids that.
    for (int i = 0; i < kSiblings; ++i)
        body += "<ADDED type=\"" + std::string(i % 2 == 0 ? "E" : "F") + "\" short-name=\"n" + std::to_string(i) +
                "\"/>";
    body += "</CHANGED></CHANGED>";
    test::TreeFixture tree;
    tree.rules().groupingRules["G"] = {"E"};
    // Without rows for the many elements: the pass is what is measured here.
    FilterFlags flags;
    flags.showAdded = false;
    tree.Show(body, flags);
    const DiffTreeNode& group = *tree.root().children().back();
    ASSERT_EQ(group.children().size(), static_cast<std::size_t>(kSiblings / 2));
    // The gathered elements keep their order: the even numbers from n0 to n49998.
    EXPECT_EQ(group.children().front()->item().shortName(), "n0");
    EXPECT_EQ(group.children().back()->item().shortName(), "n" + std::to_string(kSiblings - 2));
    EXPECT_EQ(tree.Node("ELEMENTS").children().size(), static_cast<std::size_t>(kSiblings / 2));
    for (const auto& child : group.children()) ASSERT_EQ(child->parent(), &group);
}

TEST(InliningTest, TheWorkedExample) {
    test::TreeFixture tree;
    // De1 refers to /Pkg/T by an EQUAL TYPE-TREF. The pass suppresses the reference, puts a copy
    // of T right behind it as its sibling, and suppresses the original T under ELEMENTS, so the
    // type is shown where it is used and not twice. Only the original's top node is flagged; its
    // CATEGORY carries no flag of its own.
    tree.rules().inliningTags = {"TYPE-TREF"};
    tree.Show(Example());
    EXPECT_EQ(Shape(tree.root()), std::string(kExampleHead) +
                                      "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                                      "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T suppressed\n"
                                      "6 IMPLEMENTATION-DATA-TYPE short-name: T\n7 CATEGORY: VALUE\n"
                                      "4 IMPLEMENTATION-DATA-TYPE short-name: T suppressed\n5 CATEGORY: VALUE\n");
}

TEST(InverseInliningTest, TheWorkedExample) {
    test::TreeFixture tree;
    // The other direction: T stays shown and receives a copy of De1, the element that holds the
    // reference, behind its CATEGORY. The original De1 is suppressed at its place under If1.
    // TYPE-TREF is suppressed in both the original and the copy, so the path to T is not shown
    // inside T itself.
    tree.rules().inverseInliningTags = {"TYPE-TREF"};
    tree.Show(Example());
    EXPECT_EQ(Shape(tree.root()),
              std::string(kExampleHead) +
                  "4 SENDER-RECEIVER-INTERFACE short-name: If1\n5 IS-SERVICE: false\n"
                  "5 VARIABLE-DATA-PROTOTYPE short-name: De1 suppressed\n6 TYPE-TREF: /Pkg/T suppressed\n"
                  "4 IMPLEMENTATION-DATA-TYPE short-name: T\n5 CATEGORY: VALUE\n"
                  "5 VARIABLE-DATA-PROTOTYPE short-name: De1\n6 TYPE-TREF: /Pkg/T suppressed\n");
}

struct UnchangedCase {
    const char* name;
    std::string reference;
    bool inverse;
    std::string elementKind = "EQUAL";
};

void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.name; }

class ReferenceLeftAloneTest : public testing::TestWithParam<UnchangedCase> {};

TEST_P(ReferenceLeftAloneTest, ChangesNothing) {
    test::TreeFixture plain;
    plain.Show(Example(GetParam().reference, GetParam().elementKind));
    // Two trees come from the same input, the first without any rule. The conditional below yields
    // one of the two lists itself, not a copy, so the assignment fills the list that the case asks
    // for.
    test::TreeFixture tree;
    (GetParam().inverse ? tree.rules().inverseInliningTags : tree.rules().inliningTags) = {"TYPE-TREF"};
    tree.Show(Example(GetParam().reference, GetParam().elementKind));
    EXPECT_EQ(Shape(tree.root()), Shape(plain.root()));
}

// Reasons for a reference to be passed over. A CHANGED one is left alone even with the same path
// on both sides, so its kind decides and not its text. A path that leads to no element gives
// nothing to copy. /Pkg/If1 encloses the reference: a copy of it would land inside If1 and bring
// the same reference along again. In InverseIntoItsOwnAnchor the path names De1, the very element
// that holds the reference, which would have to go into itself.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReferenceLeftAloneTest,
    testing::Values(
        UnchangedCase{"ChangedReference", "<CHANGED type=\"TYPE-TREF\"><OLD>/Pkg/T</OLD><NEW>/Pkg/T</NEW></CHANGED>",
                      false, "CHANGED"},
        UnchangedCase{"NamesNoElement", "<EQUAL type=\"TYPE-TREF\"><VALUE>/Pkg/Nothing</VALUE></EQUAL>", false},
        UnchangedCase{"NamesAnEnclosingElement", "<EQUAL type=\"TYPE-TREF\"><VALUE>/Pkg/If1</VALUE></EQUAL>", false},
        UnchangedCase{"InverseIntoItsOwnAnchor", "<EQUAL type=\"TYPE-TREF\"><VALUE>/Pkg/If1/De1</VALUE></EQUAL>",
                      true},
        UnchangedCase{"InverseNamesNoElement", "<EQUAL type=\"TYPE-TREF\"><VALUE>/Nowhere</VALUE></EQUAL>", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InliningTest, AnAddedReferenceUsesItsNewText) {
    test::TreeFixture tree;
    tree.rules().inliningTags = {"TYPE-TREF"};
    // An ADDED reference has no old text, so the path comes from NEW. Unlike a CHANGED one it has
    // a single path, and it is inlined as an equal one is.
    tree.Show(Example("<ADDED type=\"TYPE-TREF\"><NEW>/Pkg/T</NEW></ADDED>", "CHANGED"));
    const DiffTreeNode& element = tree.Node("De1");
    // The reference and, behind it, the copy. The checks go by position because two nodes now have
    // the short-name T.
    ASSERT_EQ(element.children().size(), 2u);
    EXPECT_TRUE(element.children()[0]->suppressed);
    EXPECT_EQ(element.children()[1]->item().shortName(), "T");
    EXPECT_FALSE(element.children()[1]->suppressed);
    // The original, at its own place.
    EXPECT_TRUE(tree.Node("ELEMENTS").children().back()->suppressed);
}

TEST(InliningTest, AnIgnoredTagStaysSuppressedInTheCopy) {
    test::TreeFixture tree;
    tree.rules().inliningTags = {"TYPE-TREF"};
    // CATEGORY is suppressed when its node is made, before the inlining pass runs, and the copy
    // takes the flag over. The flag that inlining sets on the original T must not reach the copy,
    // or the inlined element would be gone from view at both places.
    tree.rules().ignoringTags = {"CATEGORY"};
    tree.Show(Example());
    const DiffTreeNode& copy = *tree.Node("De1").children().back();
    ASSERT_EQ(copy.item().shortName(), "T");
    EXPECT_FALSE(copy.suppressed);
    EXPECT_TRUE(copy.children().front()->suppressed);
}

TEST(InliningTest, CopiesShareOneDecision) {
    const std::string body =
        "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
        "<CHANGED type=\"ELEMENTS\">"
        "<CHANGED type=\"SENDER-RECEIVER-INTERFACE\" short-name=\"If1\">"
        "<EQUAL type=\"VARIABLE-DATA-PROTOTYPE\" short-name=\"De1\"><EQUAL type=\"TYPE-TREF\"><VALUE>/Pkg/T</VALUE>"
        "</EQUAL></EQUAL>"
        "<EQUAL type=\"VARIABLE-DATA-PROTOTYPE\" short-name=\"De2\"><EQUAL type=\"TYPE-TREF\"><VALUE>/Pkg/T</VALUE>"
        "</EQUAL></EQUAL>"
        "<CHANGED type=\"IS-SERVICE\"><OLD>false</OLD><NEW>true</NEW></CHANGED></CHANGED>"
        "<EQUAL type=\"IMPLEMENTATION-DATA-TYPE\" short-name=\"T\"/>"
        "</CHANGED></CHANGED></CHANGED></CHANGED>";
    test::TreeFixture tree;
    tree.rules().inliningTags = {"TYPE-TREF"};
    FilterFlags flags;
    // The copied element is EQUAL; the checks on its rows below need equal elements shown.
    flags.showEqual = true;
    tree.Show(body, flags, true);
    DiffTreeNode& first = *tree.Node("De1").children().back();
    DiffTreeNode& second = *tree.Node("De2").children().back();
    // The decision is kept with the result item, not with the node. Both copies share one item, so
    // deciding on the first has to show in the state read from the second.
    ASSERT_EQ(&first.item(), &second.item());
    ASSERT_TRUE(first.HasRows() && second.HasRows());
    const COLORREF overwritten = RowTextColour(second, true, true);

    ASSERT_TRUE(SetDecision(first, KeepWorkspaceObject, {}));
    MergeObjectState state{};
    ASSERT_TRUE(GetMergeState(second, state));
    EXPECT_EQ(state, KeepWorkspaceObject);
    EXPECT_NE(RowTextColour(second, true, true), overwritten);
    EXPECT_EQ(RowTextColour(second, true, true), RowTextColour(first, true, true));
    // The marks change on the rows decided on only.
    EXPECT_TRUE(tree.sourceTree().GetItemState(first.EnsureSourceRow(), TVIS_BOLD) & TVIS_BOLD);
    EXPECT_FALSE(tree.sourceTree().GetItemState(second.EnsureSourceRow(), TVIS_BOLD) & TVIS_BOLD);
}

TEST(HidingTest, AHiddenPackageLevelShowsItsElementsUnderThePackage) {
    test::TreeFixture tree;
    tree.rules().hidingTags = {"ELEMENTS"};
    tree.Show(Example());
    EXPECT_TRUE(tree.Node("ELEMENTS").hidden);
    // Swc, C1 and If1 stand at depth 3, directly below Pkg, where ELEMENTS would have put them at
    // 4: depth in this list counts rows, not nodes. Swc was added and C1 removed, so each has n.a.
    // on the side where it does not exist.
    EXPECT_EQ(test::Lines(tree.PairedRows()),
              "0 AUTOSAR | AUTOSAR\n"
              "1 AR-PACKAGES | AR-PACKAGES\n"
              "2 AR-PACKAGE short-name: Pkg | AR-PACKAGE short-name: Pkg\n"
              "3 n.a. | APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n"
              "3 CONSTANT-SPECIFICATION short-name: C1 | n.a.\n"
              "3 SENDER-RECEIVER-INTERFACE short-name: If1 | SENDER-RECEIVER-INTERFACE short-name: If1\n"
              "4 IS-SERVICE: false | IS-SERVICE: true\n");
}

}  // namespace
}  // namespace tessel
