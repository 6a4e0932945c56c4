// Merge decisions: recorded in the items' merge-result objects, shown as bold
// rows, carried up to the ancestors as mixed states, read back by the host.
#include <gtest/gtest.h>

#include <string>

#include "result/diff_result_item.h"
#include "support/merge_states.h"
#include "support/result_files.h"
#include "support/tree_fixture.h"
#include "tree/merge_decisions.h"
#include "tree/node_merge_result.h"
#include "support/tree_walk.h"

namespace tessel {
namespace {

// A component type with an added port beside a changed one, and a removed
// first-level object beside the component.
const char* const kComponent =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\">"
    "<CHANGED type=\"REQUIRED-INTERFACE-TREF\"><OLD>/a</OLD><NEW>/b</NEW></CHANGED>"
    "</CHANGED>"
    "<ADDED type=\"P-PORT-PROTOTYPE\" short-name=\"Pp\"><ADDED type=\"PROVIDED-INTERFACE-TREF\"><NEW>/c</NEW></ADDED></ADDED>"
    "<EQUAL type=\"R-PORT-PROTOTYPE\" short-name=\"Rq\"><EQUAL type=\"REQUIRED-INTERFACE-TREF\"><VALUE>/d</VALUE></EQUAL></EQUAL>"
    "</CHANGED></CHANGED>"
    "<REMOVED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"><REMOVED type=\"CATEGORY\"><OLD>x</OLD></REMOVED></REMOVED>"
    "</CHANGED></CHANGED></CHANGED></CHANGED>";

// Nodes without a short name go by their tag, so the expected strings below mix names such as Pkg
// and Swc with tags such as PORTS.
std::string NameOf(const DiffResultItem& item) { return std::string(item.hasShortName() ? item.shortName() : item.tag()); }

// The expectation is non-fatal because the function has to return a value. The state starts
// value-initialized, so a failed read reports a test failure and then returns a defined value.
MergeObjectState StateOf(const DiffTreeNode& node) {
    MergeObjectState state{};
    EXPECT_TRUE(GetMergeState(node, state));
    return state;
}

// Masking the answer once more keeps any other state bits from counting as bold.
bool Bold(const TreeView& tree, HTREEITEM row) { return (tree.GetItemState(row, TVIS_BOLD) & TVIS_BOLD) != 0; }

// The bold marks of every node with rows, depth first: "S" source bold,
// "C" change bold, "-" neither.
std::string BoldMarks(test::TreeFixture& tree) {
    std::string marks;
    WalkPreOrder(tree.root(), [&](DiffTreeNode& node) {
        // A node that the filter leaves without rows adds no entry, which is why Rq is missing
        // from the expected marks although RootStates lists it. The check has to come before the
        // rows are asked for.
        if (!node.HasRows()) return true;
        const bool source = Bold(tree.sourceTree(), node.EnsureSourceRow());
        const bool change = Bold(tree.changeTree(), node.EnsureChangeRow());
        marks += NameOf(node.item()) + "=" + (source && change ? "SC" : source ? "S" : change ? "C" : "-") + " ";
        return true;
    });
    return marks;
}

// Reads the states through the host's interface instead of the nodes, so the tests also cover the
// links between the merge-result objects. A missing result gives an empty string, but the
// expectation has failed by then, so two empty answers cannot pass as equal.
std::string RootStates(test::TreeFixture& tree) {
    ComPtr<INodeMergeResult> root;
    EXPECT_TRUE(tree.view().GetMergeResult(root.Put()));
    return root ? test::HostStates(root.Get()) : "";
}

// The host sees 14 objects here, but only 12 nodes carry marks: the equal port Rq and its
// interface reference have a state and no rows. Bold on the change side alone goes with overwrite.
TEST(DecisionTest, AFreshBuildOverwritesEverything) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    EXPECT_EQ(RootStates(tree),
              "AUTOSAR=overwrite AR-PACKAGES=overwrite Pkg=overwrite ELEMENTS=overwrite Swc=overwrite "
              "PORTS=overwrite Rp=overwrite REQUIRED-INTERFACE-TREF=overwrite Pp=overwrite "
              "PROVIDED-INTERFACE-TREF=overwrite Rq=overwrite REQUIRED-INTERFACE-TREF=overwrite C1=overwrite "
              "CATEGORY=overwrite ");
    EXPECT_EQ(BoldMarks(tree),
              "AUTOSAR=C AR-PACKAGES=C Pkg=C ELEMENTS=C Swc=C PORTS=C Rp=C REQUIRED-INTERFACE-TREF=C Pp=C "
              "PROVIDED-INTERFACE-TREF=C C1=C CATEGORY=C ");
}

// C1 is removed directly below ELEMENTS and stays at overwrite together with its CATEGORY. Pp is
// an added object too, but it lies deeper, inside Swc, and is kept with the rest. Rq is kept
// although it has no rows, unlike in a decision on the selected object.
TEST(DecisionTest, KeepAllLeavesAddedAndRemovedFirstLevelObjectsToBeOverwritten) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    EXPECT_TRUE(tree.view().DecideAll(KeepWorkspaceObject));
    // The ancestors are not re-evaluated: they keep although C1 does not.
    EXPECT_EQ(RootStates(tree),
              "AUTOSAR=keep AR-PACKAGES=keep Pkg=keep ELEMENTS=keep Swc=keep PORTS=keep Rp=keep "
              "REQUIRED-INTERFACE-TREF=keep Pp=keep PROVIDED-INTERFACE-TREF=keep Rq=keep "
              "REQUIRED-INTERFACE-TREF=keep C1=overwrite CATEGORY=overwrite ");
    EXPECT_EQ(BoldMarks(tree),
              "AUTOSAR=S AR-PACKAGES=S Pkg=S ELEMENTS=S Swc=S PORTS=S Rp=S REQUIRED-INTERFACE-TREF=S Pp=S "
              "PROVIDED-INTERFACE-TREF=S C1=C CATEGORY=C ");
}

// Swc goes to keep while its sibling C1 stays at overwrite, so ELEMENTS has children that
// disagree. ELEMENTS was at overwrite before, which makes its mixed state import, and each
// ancestor up to AUTOSAR takes the same state from its only child.
TEST(DecisionTest, KeepingTheSelectedObjectRaisesMixedStatesToTheRoot) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    tree.Node("Swc").Select();
    // DecideSelected takes its target from the selection, not from an argument. Stopping here
    // keeps a wrong selection from showing up as a wrong decision further down.
    ASSERT_EQ(tree.selection().selectedNode(), &tree.Node("Swc"));
    tree.view().DecideSelected(KeepWorkspaceObject);
    EXPECT_EQ(RootStates(tree),
              "AUTOSAR=import AR-PACKAGES=import Pkg=import ELEMENTS=import Swc=keep PORTS=keep Rp=keep "
              "REQUIRED-INTERFACE-TREF=keep Pp=keep PROVIDED-INTERFACE-TREF=keep Rq=overwrite "
              "REQUIRED-INTERFACE-TREF=overwrite C1=overwrite CATEGORY=overwrite ");
    // Import is the mixed state that marks both sides, hence SC on the four ancestors, while the
    // kept subtree is bold on the source side only.
    EXPECT_EQ(BoldMarks(tree),
              "AUTOSAR=SC AR-PACKAGES=SC Pkg=SC ELEMENTS=SC Swc=S PORTS=S Rp=S REQUIRED-INTERFACE-TREF=S Pp=S "
              "PROVIDED-INTERFACE-TREF=S C1=C CATEGORY=C ");

    // Overwriting the same object again: the ancestors agree once more.
    tree.view().DecideSelected(OverwriteWorkspaceObject);
    // With Swc back at overwrite, both children of ELEMENTS agree again. The ancestors therefore
    // return from import to plain overwrite, so a mixed state does not stick once its cause is
    // gone.
    EXPECT_EQ(RootStates(tree),
              "AUTOSAR=overwrite AR-PACKAGES=overwrite Pkg=overwrite ELEMENTS=overwrite Swc=overwrite "
              "PORTS=overwrite Rp=overwrite REQUIRED-INTERFACE-TREF=overwrite Pp=overwrite "
              "PROVIDED-INTERFACE-TREF=overwrite Rq=overwrite REQUIRED-INTERFACE-TREF=overwrite C1=overwrite "
              "CATEGORY=overwrite ");
}

// A decision on the selected object passes over descendants without rows. They hold on to the
// overwrite state of the fresh build, and so does everything below them, as the check on Rq's
// first child shows.
TEST(DecisionTest, ElementsFilteredOutKeepTheirState) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    // The equal port is not shown.
    ASSERT_FALSE(tree.Node("Rq").HasRows());
    tree.Node("Swc").Select();
    tree.view().DecideSelected(KeepWorkspaceObject);
    EXPECT_EQ(StateOf(tree.Node("Rq")), OverwriteWorkspaceObject);
    EXPECT_EQ(StateOf(*tree.Node("Rq").children().front()), OverwriteWorkspaceObject);
    // The evaluation starts above the decided object: PORTS and Swc keep
    // although Rq does not.
    EXPECT_EQ(StateOf(tree.Node("PORTS")), KeepWorkspaceObject);
    EXPECT_EQ(StateOf(tree.Node("Swc")), KeepWorkspaceObject);
}

// The counterpart of the import case above: the ancestors stand at keep when their children begin
// to disagree, so the mixed state is MergeWorksapceObjectLoaded. The same disagreement below an
// ancestor at overwrite gives import.
TEST(DecisionTest, AMixedStateRemembersTheSideTheElementWasOn) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    // This puts the ancestors on the keep side first. Starting from the fresh build's overwrite,
    // the mixed state would come out as import.
    ASSERT_TRUE(tree.view().DecideAll(KeepWorkspaceObject));
    // SetDecision changes Rp and what lies below it but leaves the ancestors as they are. The
    // separate UpdateParentDecision call carries the change upwards and has to come after it,
    // since it compares the states the children have by then.
    SetDecision(tree.Node("Rp"), OverwriteWorkspaceObject, DecisionScope::kRecursive);
    UpdateParentDecision(tree.Node("Rp"));
    // PORTS holds Rp (overwrite) and Pp (keep): it was kept. Swc agrees with
    // its one child; ELEMENTS holds Swc and C1 (overwrite), and was kept.
    EXPECT_EQ(StateOf(tree.Node("PORTS")), MergeWorksapceObjectLoaded);
    EXPECT_EQ(StateOf(tree.Node("Swc")), MergeWorksapceObjectLoaded);
    EXPECT_EQ(StateOf(tree.Node("ELEMENTS")), MergeWorksapceObjectLoaded);
    EXPECT_EQ(StateOf(tree.root()), MergeWorksapceObjectLoaded);
}

// The states before the rebuild include keep, overwrite and import, so the comparison would notice
// both a reset to the fresh build's overwrite and a lost mixed state.
TEST(DecisionTest, DecisionsSurviveARebuild) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, true);
    tree.Node("Swc").Select();
    tree.view().DecideSelected(KeepWorkspaceObject);
    const std::string before = RootStates(tree);
    ASSERT_EQ(tree.view().Rebuild(), S_OK);
    EXPECT_EQ(RootStates(tree), before);
    // The new rows show the decisions as they are inserted.
    EXPECT_TRUE(Bold(tree.sourceTree(), tree.Node("Swc").EnsureSourceRow()));
    EXPECT_FALSE(Bold(tree.changeTree(), tree.Node("Swc").EnsureChangeRow()));
}

// The last argument of Show turns the development session off, and the items then get no
// merge-result objects. DecideAll still answers true because there is a tree, so its result does
// not tell whether anything was decided.
TEST(DecisionTest, OutsideADevelopmentSessionNothingIsDecided) {
    test::TreeFixture tree;
    tree.Show(kComponent, FilterFlags{}, false);
    tree.Node("Swc").Select();
    EXPECT_TRUE(tree.view().DecideAll(KeepWorkspaceObject));
    tree.view().DecideSelected(KeepWorkspaceObject);
    // An address that no real object has, used only for comparison and never dereferenced. It
    // shows that a refused GetMergeResult leaves the caller's pointer as it was instead of setting
    // it to null.
    INodeMergeResult* untouched = reinterpret_cast<INodeMergeResult*>(0x1);
    EXPECT_FALSE(tree.view().GetMergeResult(&untouched));
    EXPECT_EQ(untouched, reinterpret_cast<INodeMergeResult*>(0x1));
    EXPECT_EQ(MergeResultOf(tree.Node("Swc").item()), nullptr);
    MergeObjectState state;
    // Both functions report false for a node whose item has no merge-result object, so callers can
    // tell a missing state from a real one.
    EXPECT_FALSE(GetMergeState(tree.Node("Swc"), state));
    EXPECT_FALSE(SetDecision(tree.Node("Swc"), KeepWorkspaceObject, DecisionScope::kRecursive));
}

// The session flag is set here, so the missing tree alone makes DecideAll answer false.
// DecideSelected has no result to check; the call only has to get through without a tree.
TEST(DecisionTest, WithoutATreeThereIsNoDecisionAndNoMergeResult) {
    DiffView view;
    view.developmentSession = true;
    EXPECT_FALSE(view.DecideAll(KeepWorkspaceObject));
    view.DecideSelected(KeepWorkspaceObject);
    ComPtr<INodeMergeResult> root;
    EXPECT_FALSE(view.GetMergeResult(root.Put()));
}

// The import-mode presets of the file are the build's last pass.
const char* const kPresets =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<CHANGED type=\"SENDER-RECEIVER-INTERFACE\" short-name=\"Kept\" ImportModePreset=\"Keep\">"
    "<CHANGED type=\"IS-SERVICE\"><OLD>false</OLD><NEW>true</NEW></CHANGED></CHANGED>"
    "<CHANGED type=\"SENDER-RECEIVER-INTERFACE\" short-name=\"Other\" ImportModePreset=\"keep\">"
    "<CHANGED type=\"IS-SERVICE\"><OLD>false</OLD><NEW>true</NEW></CHANGED></CHANGED>"
    "</CHANGED></CHANGED></CHANGED></CHANGED>";

// The preset value is matched with its case: "Keep" decides Kept and its IS-SERVICE, while "keep"
// has no effect and Other stays at overwrite. The two siblings then disagree, and ELEMENTS and its
// ancestors become import.
TEST(ImportPresetTest, KeepPresetsDecideTheirSubtreeAndRaiseMixedStates) {
    test::TreeFixture tree;
    tree.Show(kPresets, FilterFlags{}, true);
    EXPECT_EQ(RootStates(tree),
              "AUTOSAR=import AR-PACKAGES=import Pkg=import ELEMENTS=import Kept=keep IS-SERVICE=keep "
              "Other=overwrite IS-SERVICE=overwrite ");
}

// An earlier decision does not outlast a preset: Kept is set to overwrite, and the rebuild turns
// it back to keep. Decisions survive a rebuild only where no preset covers the object.
TEST(ImportPresetTest, PresetsApplyAgainAtEveryRebuild) {
    test::TreeFixture tree;
    tree.Show(kPresets, FilterFlags{}, true);
    ASSERT_TRUE(tree.view().DecideAll(OverwriteWorkspaceObject));
    ASSERT_EQ(StateOf(tree.Node("Kept")), OverwriteWorkspaceObject);
    ASSERT_EQ(tree.view().Rebuild(), S_OK);
    EXPECT_EQ(StateOf(tree.Node("Kept")), KeepWorkspaceObject);
}

// With one call per level, a chain this deep could exhaust the stack. The test therefore runs the
// upward pass, the downward pass and the destruction of the tree on it.
TEST(DecisionTest, DeepTreesAreDecidedWithoutRecursion) {
    const DiffResultItemList items = test::DeepItemChain(100000);
    test::TreeFixture views;
    DiffTreeSelection selection;
    RuleSet rules;
    // The builder is used directly because the chain exists as items, not as result text. The
    // fixture lends only its two tree views, and the selection is a separate one.
    DiffTreeBuilder builder(DiffTreeViews{&views.sourceTree(), &views.changeTree(), &selection}, true, rules);
    std::unique_ptr<DiffTreeNode> root;
    ASSERT_TRUE(builder.BuildTree(items, root));
    // The way down is a loop for the same reason: the test itself must not recurse over the chain.
    DiffTreeNode* deepest = root.get();
    while (!deepest->children().empty()) deepest = deepest->children().front();

    ASSERT_TRUE(SetDecision(*deepest, KeepWorkspaceObject, {}));
    UpdateParentDecision(*deepest);
    // Each ancestor has a single child and so nothing to disagree with. The keep state of the
    // deepest node arrives at the root unmixed.
    EXPECT_EQ(StateOf(*root), KeepWorkspaceObject);
    EXPECT_TRUE(DecideAll(*root, OverwriteWorkspaceObject));
    EXPECT_EQ(StateOf(*deepest), OverwriteWorkspaceObject);
    // Destroying the nodes is a step of the test too, made while the items and views they were
    // built from still exist.
    root.reset();
}

}  // namespace
}  // namespace tessel
