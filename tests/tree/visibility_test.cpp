// The visibility pass: which nodes get rows under the filter flags, in one
// order in both trees.
#include <gtest/gtest.h>

#include "tree/row_colours.h"
#include "tree/tree_rows.h"
#include "support/tree_fixture.h"

namespace tessel {
namespace {

// Wraps the elements in four changed levels at depths 0 to 3, so whatever is passed in starts at
// depth 4 in the expected rows.
std::string Package(const std::string& elements) {
    return "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
           "<CHANGED type=\"ELEMENTS\">" +
           elements + "</CHANGED></CHANGED></CHANGED></CHANGED>";
}

// Holds a changed, an added, a removed and an equal object, plus an equal attribute inside the
// changed one. PORTS is written before CATEGORY, while the expected rows have CATEGORY first, so
// the cases also notice a missing sort.
const std::string kMixed = Package(
    "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<ADDED type=\"P-PORT-PROTOTYPE\" short-name=\"Pp\"/>"
    "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\"><CHANGED type=\"TREF\"><OLD>a</OLD><NEW>b</NEW></CHANGED></CHANGED>"
    "</CHANGED>"
    "<EQUAL type=\"CATEGORY\"><VALUE>x</VALUE></EQUAL>"
    "</CHANGED>"
    "<EQUAL type=\"SENDER-RECEIVER-INTERFACE\" short-name=\"If\"/>"
    "<REMOVED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/>");

// The order of the arguments is changes, added, removed, equal. Parent path changes stay on unless
// a test turns them off.
FilterFlags Flags(bool changes, bool added, bool removed, bool equal, bool parentPath = true) {
    FilterFlags flags;
    flags.showChanges = changes;
    flags.showAdded = added;
    flags.showRemoved = removed;
    flags.showEqual = equal;
    flags.showParentPathChanges = parentPath;
    return flags;
}

// The shown rows in source-tree order, all rows expanded.
std::string Shown(test::TreeFixture& tree) {
    ExpandAll(tree.root());
    std::string names;
    for (const std::string& row : tree.PairedRows()) {
        // A paired row reads "depth source | change", and only the part before the bar is kept. An
        // added node therefore appears as "n.a.": Pp under PORTS gives the line "6 n.a.".
        const std::size_t bar = row.find(" | ");
        names += row.substr(0, bar) + "\n";
    }
    return names;
}

struct FilterCase {
    const char* name;
    FilterFlags flags;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of FilterCase and prints the case name
// instead of the raw bytes of the struct. The instantiation passes no name generator, so the tests
// themselves are only numbered.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, ShowsTheAskedDifferences) {
    test::TreeFixture tree;
    tree.Show(kMixed, GetParam().flags);
    EXPECT_EQ(Shown(tree), GetParam().expected);
}

// The rows of the four levels that Package adds, for tests whose content keeps all of them shown.
const char* const kHead =
    "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n";

// A node that passes the flags keeps its ancestors: with only added on, Pp holds up PORTS, Swc and
// the levels above, although these are changed nodes. CATEGORY is equal but comes along as an
// attribute of the shown Swc, even with equal off, whereas the equal object If needs that flag.
// With only removed on, nothing in Swc qualifies, so Swc goes together with CATEGORY and just C1
// is left under ELEMENTS.
INSTANTIATE_TEST_SUITE_P(
    Flags, FilterTest,
    testing::Values(
        FilterCase{"Defaults", FilterFlags{},
                   "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                   "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n5 CATEGORY: x\n5 PORTS\n"
                   "6 n.a.\n6 R-PORT-PROTOTYPE short-name: Rp\n7 TREF: a\n"
                   "4 CONSTANT-SPECIFICATION short-name: C1\n"},
        FilterCase{"AddedOnly", Flags(false, true, false, false),
                   "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                   "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n5 CATEGORY: x\n5 PORTS\n6 n.a.\n"},
        FilterCase{"EqualToo", Flags(true, true, true, true),
                   "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                   "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n5 CATEGORY: x\n5 PORTS\n"
                   "6 n.a.\n6 R-PORT-PROTOTYPE short-name: Rp\n7 TREF: a\n"
                   "4 CONSTANT-SPECIFICATION short-name: C1\n4 SENDER-RECEIVER-INTERFACE short-name: If\n"},
        FilterCase{"RemovedOnly", Flags(false, false, true, false),
                   "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 ELEMENTS\n"
                   "4 CONSTANT-SPECIFICATION short-name: C1\n"},
        FilterCase{"AllOff", Flags(false, false, false, false), ""}));

// Added is off here, yet Pp keeps its rows because it lies inside the changed Swc and changes are
// on. A plain TEST needs no parameter; it runs under FilterTest, while the cases above run under
// Flags/FilterTest.
TEST(FilterTest, AddedLeafInsideAnObjectCountsAsAChange) {
    test::TreeFixture tree;
    tree.Show(kMixed, Flags(true, false, true, false));
    EXPECT_TRUE(tree.Node("Pp").HasRows());
}

// The leaf sits directly under ELEMENTS, outside any object, and gets no row even with added on.
// The parent path flag decides whether the AUTOSAR row remains or the trees are empty.
TEST(FilterTest, AddedLeafOutsideObjects) {
    const std::string body = Package("<ADDED type=\"SOME-LEAF\"><NEW>v</NEW></ADDED>");
    test::TreeFixture withParentPath;
    withParentPath.Show(body, Flags(true, true, true, false, true));
    EXPECT_EQ(Shown(withParentPath), "0 AUTOSAR\n");
    test::TreeFixture without;
    without.Show(body, Flags(true, true, true, false, false));
    EXPECT_EQ(Shown(without), "");
}

// Unlike an added leaf in the same place, a changed one gets its own row at depth 4 and keeps all
// four levels above it.
TEST(FilterTest, ChangedLeafOutsideObjects) {
    test::TreeFixture tree;
    tree.Show(Package("<CHANGED type=\"SOME-LEAF\"><OLD>1</OLD><NEW>2</NEW></CHANGED>"), FilterFlags{});
    EXPECT_EQ(Shown(tree), std::string(kHead) + "4 SOME-LEAF: 1\n");
}

// Both tags are suppressed in the same way, but only the object C1 disappears. CATEGORY stays
// because it is an attribute inside Swc, which is shown.
TEST(FilterTest, SuppressedObjectIsNotShownButSuppressedAttributeInsideAnObjectIs) {
    test::TreeFixture tree;
    tree.rules().ignoringTags = {"CONSTANT-SPECIFICATION", "CATEGORY"};
    tree.Show(kMixed, FilterFlags{});
    EXPECT_FALSE(tree.Node("C1").HasRows());
    EXPECT_TRUE(tree.Node("CATEGORY").HasRows());
}

// Without a PORTS row the ports move up one level, from depth 6 to 5, and TREF from 7 to 6. They
// come before CATEGORY, although PORTS itself sorts after it.
TEST(FilterTest, HiddenLevelGivesItsRowsToTheAncestor) {
    test::TreeFixture tree;
    tree.rules().hidingTags = {"PORTS"};
    tree.Show(kMixed, FilterFlags{});
    EXPECT_FALSE(tree.Node("PORTS").HasRows());
    EXPECT_EQ(Shown(tree), std::string(kHead) +
                               "4 APPLICATION-SW-COMPONENT-TYPE short-name: Swc\n5 n.a.\n"
                               "5 R-PORT-PROTOTYPE short-name: Rp\n6 TREF: a\n5 CATEGORY: x\n"
                               "4 CONSTANT-SPECIFICATION short-name: C1\n");
}

TEST(FilterTest, HiddenLevelThatIsFilteredOutTakesItsContentAlong) {
    // The hidden ELEMENTS level has no rows of its own; its objects have
    // rows under the package, which stays shown for its changed leaf.
    test::TreeFixture tree;
    tree.rules().hidingTags = {"ELEMENTS"};
    // Written out rather than built with Package, since the changed leaf has to be a sibling of
    // ELEMENTS and not one of its children.
    tree.Show("<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
              "<CHANGED type=\"SOME-LEAF\"><OLD>1</OLD><NEW>2</NEW></CHANGED>"
              "<CHANGED type=\"ELEMENTS\"><REMOVED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/></CHANGED>"
              "</CHANGED></CHANGED></CHANGED>",
              FilterFlags{});
    // C1 must have rows at first, or their absence after the second pass would say nothing. That
    // pass turns removed off, and no ELEMENTS row exists whose removal could take the row of C1
    // away.
    ASSERT_TRUE(tree.Node("C1").HasRows());
    ApplyFilters(tree.root(), Flags(true, false, false, false));
    EXPECT_FALSE(tree.Node("C1").HasRows());
    EXPECT_EQ(Shown(tree), "0 AUTOSAR\n1 AR-PACKAGES\n2 AR-PACKAGE short-name: Pkg\n3 SOME-LEAF: 1\n");
}

TEST(FilterTest, ParentPathRowsAreGreyOutsideObjectsOnly) {
    test::TreeFixture tree;
    tree.Show(Package("<CHANGED type=\"Parent-Path\" short-name=\"outside\"><CHANGED type=\"X\"><OLD>1</OLD><NEW>2</NEW></CHANGED></CHANGED>"
                      "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
                      "<CHANGED type=\"Parent-Path\" short-name=\"inside\"/></CHANGED>"),
              FilterFlags{});
    EXPECT_TRUE(tree.Node("outside").parentPathGrey);
    EXPECT_EQ(RowTextColour(tree.Node("outside"), true, false), RGB(192, 192, 192));
    // Makes sure the node is shown, so that the missing grey comes from its place inside Swc and
    // not from the node having been filtered out.
    ASSERT_TRUE(tree.Node("inside").HasRows());
    EXPECT_FALSE(tree.Node("inside").parentPathGrey);
}

TEST(FilterTest, TogglingKeepsRowsPairedAndSorted) {
    test::TreeFixture tree;
    tree.Show(kMixed, FilterFlags{});
    const std::string before = Shown(tree);
    // Taken right after Shown has expanded the rows. The comparison at the end also follows a call
    // to Shown, so both lists describe the trees in the same state.
    const std::vector<std::string> pairedBefore = tree.PairedRows();
    // With show changes on, an added leaf inside an object counts as a
    // change; only with both off does the port go.
    ApplyFilters(tree.root(), Flags(false, false, true, false));
    EXPECT_FALSE(tree.Node("Pp").HasRows());
    tree.PairedRows();
    ApplyFilters(tree.root(), FilterFlags{});
    EXPECT_EQ(Shown(tree), before);
    EXPECT_EQ(tree.PairedRows(), pairedBefore);
}

TEST(FilterTest, RunningThePassTwiceChangesNothing) {
    test::TreeFixture tree;
    tree.Show(kMixed, FilterFlags{});
    // Asks for the row first so that there is a handle to compare. A pass that removed and
    // inserted the row again could show the same text and still invalidate handles held elsewhere.
    const HTREEITEM row = tree.Node("Rp").EnsureSourceRow();
    ApplyFilters(tree.root(), FilterFlags{});
    // The pass kept the row in the trees rather than leaving it due again.
    EXPECT_EQ(tree.Node("Rp").insertedSourceRow(), row);
}

TEST(FilterTest, FilteringOutTheSelectedNodeClearsTheSelection) {
    test::TreeFixture tree;
    tree.Show(kMixed, FilterFlags{});
    tree.Node("Pp").Select();
    ASSERT_EQ(tree.selection().selectedNode(), &tree.Node("Pp"));
    // Changes and added both have to be off, as either one keeps Pp. Losing its rows must clear
    // the mark along with the selection, or an export of marked nodes would still include it.
    ApplyFilters(tree.root(), Flags(false, false, true, false));
    EXPECT_EQ(tree.selection().selectedNode(), nullptr);
    EXPECT_FALSE(tree.Node("Pp").marked);
}

TEST(FilterTest, RowsCarryTheirNodeAndIcon) {
    test::TreeFixture tree;
    tree.Show(kMixed, FilterFlags{});
    DiffTreeNode& swc = tree.Node("Swc");
    // Both rows of a pair carry the address of the same node, so a row in either tree leads back
    // to it. The node must therefore stay at that address as long as its rows exist.
    EXPECT_EQ(tree.sourceTree().GetItemData(swc.EnsureSourceRow()), reinterpret_cast<LPARAM>(&swc));
    EXPECT_EQ(tree.changeTree().GetItemData(swc.EnsureChangeRow()), reinterpret_cast<LPARAM>(&swc));
    EXPECT_EQ(tree.sourceTree().GetItemImage(swc.EnsureSourceRow()), 1);
    EXPECT_EQ(tree.changeTree().GetItemImage(swc.EnsureChangeRow()), 1);
    EXPECT_EQ(tree.sourceTree().GetItemImage(tree.Node("PORTS").EnsureSourceRow()), 0);
}

// The children are XML placed under a parent with the given tag, and expected lists their labels
// in sorted order, each ending in a semicolon.
struct OrderCase {
    const char* name;
    const char* parent;
    const char* children;
    const char* expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SiblingOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(SiblingOrderTest, BothTreesShowTheSortedOrder) {
    const OrderCase& c = GetParam();
    test::TreeFixture tree;
    // All flags are on so that filtering cannot drop a child and the result depends on the order
    // alone.
    tree.Show(Package(std::string("<CHANGED type=\"") + c.parent + "\" short-name=\"P\">" + c.children + "</CHANGED>"),
              Flags(true, true, true, true));
    std::string names;
    const std::vector<std::string> rows = tree.PairedRows();
    // Rows 0 to 3 are the levels from Package and row 4 is the parent, so the children start at
    // index 5. Each begins with a one-digit depth and a space, which the offset of 2 skips: "5 A
    // short-name: z | ..." becomes "A short-name: z".
    for (std::size_t i = 5; i < rows.size(); ++i) names += rows[i].substr(2, rows[i].find(" | ") - 2) + ";";
    EXPECT_EQ(names, c.expected);
}

// Siblings sort by tag, then by short name, and a node that has a short name or context info
// precedes an otherwise equal one without it. Under ECUC-CONTAINER-VALUE the tag does not count: Z
// named a stays before A named b, while under SYSTEM the tag A would come first.
INSTANTIATE_TEST_SUITE_P(
    Siblings, SiblingOrderTest,
    testing::Values(
        OrderCase{"ByTagThenShortName", "SYSTEM",
                  "<CHANGED type=\"B\" short-name=\"y\"/><CHANGED type=\"A\" short-name=\"z\"/>"
                  "<CHANGED type=\"B\" short-name=\"x\"/>",
                  "A short-name: z;B short-name: x;B short-name: y;"},
        OrderCase{"ShortNameFirstWithinATag", "SYSTEM",
                  "<CHANGED type=\"B\"/><CHANGED type=\"B\" short-name=\"n\"/>", "B short-name: n;B;"},
        OrderCase{"ContextInfoFirst", "SYSTEM",
                  "<CHANGED type=\"B\" short-name=\"n\"/><CHANGED type=\"B\" short-name=\"n\" context-info=\"c\"/>",
                  "B short-name: n context-info: c;B short-name: n;"},
        OrderCase{"EcuConfigurationIgnoresTags", "ECUC-CONTAINER-VALUE",
                  "<CHANGED type=\"Z\" short-name=\"a\"/><CHANGED type=\"A\" short-name=\"b\"/>",
                  "Z short-name: a;A short-name: b;"}));

}  // namespace
}  // namespace tessel
