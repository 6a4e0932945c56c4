// The control object through its automation interfaces: results and
// out-parameters of every method, fields at creation, calls before the window
// exists, and late-bound calls that answer as the direct ones.
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "com/guids.h"
#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "support/tree_fixture.h"
#ifndef _WIN32
#include "platform/windows/native/headless_tree_view.h"
#endif

namespace tessel {
namespace {

// One changed component and one added constant, both directly under ELEMENTS. The tests depend on
// the shape: Swc sits at the first level, the changed reference lies below its port and has no
// short-name, and C1 comes last, which is where the grouping test looks.
const char* const kComponent =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\">"
    "<CHANGED type=\"REQUIRED-INTERFACE-TREF\"><OLD>/a</OLD><NEW>/b</NEW></CHANGED>"
    "</CHANGED></CHANGED></CHANGED>"
    "<ADDED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/>"
    "</CHANGED></CHANGED></CHANGED></CHANGED>";

// The function-local static writes the scratch file on the first call only; later calls in the
// same process get the same path back.
std::string ComponentFile() {
    static const std::string path = test::WriteScratchFile("control-component.xml", test::ResultDocument(kComponent));
    return path;
}

// An out-string the method must leave alone: a sentinel the test owns.
struct Untouched {
    // The members are initialised in declaration order, so sentinel has to stay declared before
    // value, which copies its pointer.
    Untouched() : sentinel(Bstr("sentinel").Detach()), value(sentinel) {}
    ~Untouched() {
        // If the method stored another string, this struct owns that one as well. When the
        // pointers are still equal, only the sentinel is freed, so nothing is released twice.
        // SysFreeString accepts null.
        if (value != sentinel) SysFreeString(value);
        SysFreeString(sentinel);
    }
    // Compares pointers and not text, so a new string that also reads "sentinel" still counts as a
    // write.
    bool Kept() const { return value == sentinel; }
    BSTR sentinel;
    BSTR value;
};

// gtest builds a new fixture for each test, so each one starts with a fresh control that has
// neither a window nor a result. Tests that need these call Load themselves, and those about
// earlier states leave it out.
class ControlTest : public testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so the bodies can use control_ without
    // checking it.
    void SetUp() override { ASSERT_TRUE(control_); }

    // Gives the control its window and loads the component.
    void Load(bool developmentSession = false) {
        // The ASSERT macros return from the enclosing function, so this helper must return void,
        // and a failure here ends Load but not the test that called it.
        ASSERT_TRUE(control_->OpenWindow(HostWindow::Create()));
        // The session must be open before the file is loaded: a root built outside a development
        // session takes no merge decisions, even when a session is opened later.
        if (developmentSession) ASSERT_EQ(control_->OpenSession(sdDiffQEL), S_OK);
        const Bstr file(ComponentFile());
        ASSERT_EQ(control_->DisplayDifferences(file.Get()), S_OK);
    }

    // Selects the first node whose item has this short-name, else this tag.
    void Select(const std::string& name) { test::FindNode(*control_->view().rootNode(), name).Select(); }

    // Counts the rows of the source tree by walking from the root through the next visible items,
    // so children of a collapsed row are not counted. An empty tree has no root item and gives 0.
    // The tests use the count to see whether filters, clearing or a failed load changed what is
    // shown.
    int SourceRows() const {
        int rows = 0;
        const TreeView& tree = *control_->view().sourceTree();
        for (HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
             row = tree.GetNextItem(row, TVGN_NEXTVISIBLE))
            ++rows;
        return rows;
    }

    // Not fixed for the whole test: the late-binding test swaps in a second control so that Load
    // and Select work on that one.
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
};

TEST_F(ControlTest, FieldsAtCreation) {
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the first check fails if the getter
    // answers S_OK without writing.
    VARIANT_BOOL value = 7;
    EXPECT_EQ(control_->GetShowChanges(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    EXPECT_EQ(control_->GetShowAdded(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    EXPECT_EQ(control_->GetShowRemoved(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    EXPECT_EQ(control_->GetShowEqual(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    EXPECT_EQ(control_->GetShowParentPathChanges(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    EXPECT_EQ(control_->get_Lock(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    EXPECT_EQ(control_->HasSelectedItem(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    // These two have no getter in this test and are read from the view itself.
    EXPECT_FALSE(control_->view().developmentSession);
    EXPECT_FALSE(control_->view().resultLoaded());
}

// Every method that answers from a loaded result or a selection, before
// anything is loaded: its result, and its out-parameters as passed.
struct EmptyCase {
    const char* name;
    // Takes three out-strings because GetFilterInfo2 needs that many; the other cases leave the
    // spare ones unnamed.
    std::function<HRESULT(ZTesselWnd&, Untouched&, Untouched&, Untouched&)> call;
    HRESULT expected;
};

// gtest finds this overload through the argument's namespace and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class NothingLoadedTest : public ControlTest, public testing::WithParamInterface<EmptyCase> {};

TEST_P(NothingLoadedTest, AnswersWithoutTouchingTheOutParameters) {
    // The window is opened but no file is loaded, so the answers come from the lack of a result
    // and a selection, not from the lack of a window.
    ASSERT_TRUE(control_->OpenWindow(HostWindow::Create()));
    Untouched a, b, c;
    EXPECT_EQ(GetParam().call(*control_.Get(), a, b, c), GetParam().expected);
    // A string that the case does not pass stays kept anyway, so this one check serves cases with
    // zero to three out-parameters.
    EXPECT_TRUE(a.Kept() && b.Kept() && c.Kept());
}

// The last argument turns each case name into the test name. gtest requires these names to be
// unique within the suite and to consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, NothingLoadedTest,
    testing::Values(
        EmptyCase{"GetFileInfo", [](ZTesselWnd& w, Untouched& a, Untouched& b, Untouched&) {
                      return w.GetFileInfo(&a.value, &b.value);
                  }, S_FALSE},
        EmptyCase{"GetDiffResultContent", [](ZTesselWnd& w, Untouched& a, Untouched&, Untouched&) {
                      return w.GetDiffResultContent(&a.value);
                  }, S_FALSE},
        EmptyCase{"GetFilterInfo", [](ZTesselWnd& w, Untouched& a, Untouched& b, Untouched&) {
                      return w.GetFilterInfo(&a.value, &b.value);
                  }, S_FALSE},
        EmptyCase{"GetFilterInfo2", [](ZTesselWnd& w, Untouched& a, Untouched& b, Untouched& c) {
                      return w.GetFilterInfo2(&a.value, &b.value, &c.value);
                  }, S_FALSE},
        EmptyCase{"GetSelectedNodeInfo", [](ZTesselWnd& w, Untouched& a, Untouched& b, Untouched&) {
                      return w.GetSelectedNodeInfo(&a.value, &b.value);
                  }, S_FALSE},
        EmptyCase{"GetSelectedNodeTypeInfo", [](ZTesselWnd& w, Untouched& a, Untouched&, Untouched&) {
                      return w.GetSelectedNodeTypeInfo(&a.value);
                  }, S_FALSE},
        EmptyCase{"GetSelectedText", [](ZTesselWnd& w, Untouched& a, Untouched&, Untouched&) {
                      return w.GetSelectedText(VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE, &a.value);
                  }, S_FALSE},
        EmptyCase{"CopySelectedTextToClipboard", [](ZTesselWnd& w, Untouched&, Untouched&, Untouched&) {
                      return w.CopySelectedTextToClipboard(VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE);
                  }, S_FALSE},
        EmptyCase{"UpdateView", [](ZTesselWnd& w, Untouched&, Untouched&, Untouched&) { return w.UpdateView(); },
                  S_FALSE},
        EmptyCase{"KeepWorkspaceAll", [](ZTesselWnd& w, Untouched&, Untouched&, Untouched&) {
                      return w.KeepWorkspaceAll();
                  }, S_FALSE},
        EmptyCase{"KeepWorkspaceObject", [](ZTesselWnd& w, Untouched& a, Untouched&, Untouched&) {
                      return w.KeepWorkspaceObject(&a.value);
                  }, S_FALSE},
        EmptyCase{"OverwriteWorkspaceObject", [](ZTesselWnd& w, Untouched&, Untouched&, Untouched&) {
                      // Unlike KeepWorkspaceObject, which answers S_FALSE here, this call reports
                      // S_OK with nothing loaded, even for a null name pointer.
                      return w.OverwriteWorkspaceObject(nullptr);
                  }, S_OK},
        EmptyCase{"SerializeResultItems", [](ZTesselWnd& w, Untouched&, Untouched&, Untouched&) {
                      // Rebuilding with no result counts as success, whereas UpdateView answers
                      // S_FALSE in the same state.
                      return w.SerializeResultItems();
                  }, S_OK}),
    [](const auto& info) { return std::string(info.param.name); });

struct NullCase {
    const char* name;
    std::function<HRESULT(ZTesselWnd&)> call;
    HRESULT expected;
};

void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }

class NullPointerTest : public ControlTest, public testing::WithParamInterface<NullCase> {};

// A result is loaded in a development session and a node is selected, so the usual reasons for
// S_FALSE are gone and the answer depends on the null pointer.
TEST_P(NullPointerTest, AnswersAsEachMethodDoes) {
    Load(true);
    Select("Swc");
    EXPECT_EQ(GetParam().call(*control_.Get()), GetParam().expected);
}

// The methods do not share one rule for null. Two filter getters answer S_OK,
// GetShowParentPathChanges and get_Lock answer E_INVALIDARG, GetCommonDocumentFolder answers
// E_POINTER, and the rest answer S_FALSE. Callers can see these codes, so making them uniform
// would change the interface.
INSTANTIATE_TEST_SUITE_P(
    Methods, NullPointerTest,
    testing::Values(
        NullCase{"GetShowChanges", [](ZTesselWnd& w) { return w.GetShowChanges(nullptr); }, S_OK},
        NullCase{"GetShowEqual", [](ZTesselWnd& w) { return w.GetShowEqual(nullptr); }, S_OK},
        NullCase{"GetShowParentPathChanges", [](ZTesselWnd& w) { return w.GetShowParentPathChanges(nullptr); },
                 E_INVALIDARG},
        NullCase{"GetLock", [](ZTesselWnd& w) { return w.get_Lock(nullptr); }, E_INVALIDARG},
        NullCase{"GetFileInfo", [](ZTesselWnd& w) {
                     // The first pointer is valid and only the second is null: one missing
                     // out-parameter is enough for S_FALSE. Bstr frees whatever may have been
                     // written to the first.
                     Bstr master;
                     return w.GetFileInfo(master.Put(), nullptr);
                 }, S_FALSE},
        NullCase{"GetSelectedNodeInfo", [](ZTesselWnd& w) {
                     Bstr name;
                     return w.GetSelectedNodeInfo(name.Put(), nullptr);
                 }, S_FALSE},
        NullCase{"GetIsSelectedChange", [](ZTesselWnd& w) { return w.GetIsSelectedChange(nullptr); }, S_FALSE},
        NullCase{"HasSelectedItem", [](ZTesselWnd& w) { return w.HasSelectedItem(nullptr); }, S_FALSE},
        NullCase{"GetSelectedText", [](ZTesselWnd& w) {
                     return w.GetSelectedText(VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE, nullptr);
                 }, S_FALSE},
        NullCase{"KeepWorkspaceObject", [](ZTesselWnd& w) { return w.KeepWorkspaceObject(nullptr); }, S_FALSE},
        NullCase{"GetCommonDocumentFolder", [](ZTesselWnd& w) { return w.GetCommonDocumentFolder(nullptr); },
                 E_POINTER}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTest, LockCountsOnlyMinusOneAsSet) {
    VARIANT_BOOL value = 7;
    // The setter accepts 1 and reports success, yet the lock reads back as VARIANT_FALSE, because
    // only VARIANT_TRUE, which is -1, sets it.
    ASSERT_EQ(control_->put_Lock(1), S_OK);
    ASSERT_EQ(control_->get_Lock(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    ASSERT_EQ(control_->put_Lock(VARIANT_TRUE), S_OK);
    ASSERT_EQ(control_->get_Lock(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
}

TEST_F(ControlTest, AFilterFlagIsKeptAsGivenAndCountsOnlyAsMinusOne) {
    Load();
    // Taken before the flag changes, as the baseline for both comparisons below.
    const int shown = SourceRows();
    ASSERT_EQ(control_->SetShowChanges(1), S_OK);
    VARIANT_BOOL value = 7;
    ASSERT_EQ(control_->GetShowChanges(&value), S_OK);
    // Unlike the lock, the filter flag comes back as the raw 1 and is not turned into 0 or -1.
    EXPECT_EQ(value, 1);
    // Nothing changes until the view is updated.
    EXPECT_EQ(SourceRows(), shown);
    ASSERT_EQ(control_->UpdateView(), S_OK);
    // The update reads the stored 1 as off. Most elements of the component are CHANGED, so hiding
    // changes must leave fewer rows than before.
    EXPECT_LT(SourceRows(), shown);
}

TEST_F(ControlTest, ALoadedResultAnswersItsTexts) {
    Load();
    // Each Bstr takes ownership of the string stored through Put and frees it at the end of the
    // test.
    Bstr master, modified, content, useUuid, filter, useUuid2;
    ASSERT_EQ(control_->GetFileInfo(master.Put(), modified.Put()), S_OK);
    EXPECT_FALSE(master.Utf8().empty());
    EXPECT_FALSE(modified.Utf8().empty());
    ASSERT_EQ(control_->GetDiffResultContent(content.Put()), S_OK);
    // The tag comes from kComponent, so finding it shows that the content belongs to the loaded
    // document.
    EXPECT_NE(content.Utf8().find("R-PORT-PROTOTYPE"), std::string::npos);
    ASSERT_EQ(control_->GetFilterInfo2(useUuid.Put(), filter.Put(), useUuid2.Put()), S_OK);
    EXPECT_EQ(useUuid.Utf8(), "0");
    EXPECT_EQ(filter.Utf8(), "all");
    EXPECT_EQ(useUuid2.Utf8(), "0");
}

TEST_F(ControlTest, TheSelectionAnswersItsNode) {
    Load();
    // This element has no short-name, so Select finds it by its tag.
    Select("REQUIRED-INTERFACE-TREF");
    Bstr name, path, type;
    ASSERT_EQ(control_->GetSelectedNodeInfo(name.Put(), path.Put()), S_OK);
    // An element without a short-name answers an empty name.
    EXPECT_EQ(name.Utf8(), "");
    ASSERT_EQ(control_->GetSelectedNodeTypeInfo(type.Put()), S_OK);
    EXPECT_EQ(type.Utf8(), "REQUIRED-INTERFACE-TREF");
    // The expected answers run from the initial 7 to -1, 0 and -1 again. Each differs from the
    // value before it, so a getter that leaves the variable alone fails its check.
    VARIANT_BOOL value = 7;
    ASSERT_EQ(control_->GetIsSelectedChange(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    // The reference lies below a port of Swc and so is not at the first level; Swc itself,
    // directly under ELEMENTS, is.
    ASSERT_EQ(control_->GetIsSelectedFirstLevelObject(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    Select("Swc");
    ASSERT_EQ(control_->GetIsSelectedFirstLevelObject(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    Bstr text;
    // The expected line holds the node's text twice, separated by a tab and closed by CR LF. Both
    // halves are equal because the component's own tag and short-name do not differ; only
    // something below it changed.
    ASSERT_EQ(control_->GetSelectedText(VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, text.Put()), S_OK);
    EXPECT_EQ(text.Utf8(),
              "APPLICATION-SW-COMPONENT-TYPE short-name: Swc\tAPPLICATION-SW-COMPONENT-TYPE short-name: Swc\r\n");
}

// Works without a window or a result, since opening and closing a session is enough to set the
// flag.
TEST_F(ControlTest, SessionsSwitchTheDevelopmentFlag) {
    ASSERT_EQ(control_->OpenSession(sdDiffQEL), S_OK);
    EXPECT_TRUE(control_->view().developmentSession);
    ASSERT_EQ(control_->OpenSession(sdDiffJUN), S_OK);
    EXPECT_FALSE(control_->view().developmentSession);
    // The session is opened again so that the flag is true before CloseSession. From false, the
    // test could not tell a flag left alone from one that was cleared.
    ASSERT_EQ(control_->OpenSession(sdDiffQEL), S_OK);
    ASSERT_EQ(control_->CloseSession(), S_OK);
    EXPECT_TRUE(control_->view().developmentSession);
}

TEST_F(ControlTest, MergeResultsStayAfterTheSessionCloses) {
    Load(true);
    // The decision is made while the session is open; what follows checks that closing the session
    // does not discard it.
    ASSERT_EQ(control_->KeepWorkspaceAll(), S_OK);
    ASSERT_EQ(control_->CloseSession(), S_OK);
    ComPtr<INodeMergeResult> root;
    ASSERT_EQ(control_->GetMergeResult(root.Put()), S_OK);
    // Starts with a state other than the expected one, so a call that succeeds without writing is
    // noticed.
    MergeObjectState state = MergeWorkspaceObject;
    ASSERT_EQ(root->GetObjectState(&state), S_OK);
    EXPECT_EQ(state, KeepWorkspaceObject);
}

TEST_F(ControlTest, OutsideADevelopmentSessionGetMergeResultLeavesThePointer) {
    Load();
    // The address is only a marker and is never dereferenced. It is held in a raw pointer because
    // a ComPtr would try to release it.
    INodeMergeResult* untouched = reinterpret_cast<INodeMergeResult*>(0x10);
    EXPECT_EQ(control_->GetMergeResult(&untouched), S_OK);
    EXPECT_EQ(untouched, reinterpret_cast<INodeMergeResult*>(0x10));
    // A root built outside a session takes no decisions, whatever the flag says now.
    ASSERT_EQ(control_->OpenSession(sdDiffQEL), S_OK);
    // The call reports S_OK although the root records no decision; the failure shows only when the
    // merge result is asked for.
    EXPECT_EQ(control_->KeepWorkspaceAll(), S_OK);
    ComPtr<INodeMergeResult> root;
    EXPECT_EQ(control_->GetMergeResult(root.Put()), E_FAIL);
}

TEST_F(ControlTest, AFailedLoadEmptiesTheShownTree) {
    Load();
    // Makes sure that rows were shown, so the 0 below means the failed load removed them.
    ASSERT_GT(SourceRows(), 0);
    const Bstr missing(test::FixturePath("no-such-file.xml"));
    // Failure codes are negative HRESULTs. The test accepts any of them and does not depend on
    // which one a missing file gives.
    EXPECT_LT(control_->DisplayDifferences(missing.Get()), 0);
    EXPECT_EQ(SourceRows(), 0);
    Untouched master, modified;
    // After the failed load the control answers as if nothing had ever been loaded: S_FALSE, with
    // the out-strings left alone. The earlier result is not kept.
    EXPECT_EQ(control_->GetFileInfo(&master.value, &modified.value), S_FALSE);
    EXPECT_TRUE(master.Kept() && modified.Kept());
}

TEST_F(ControlTest, RulesTakeEffectAtTheNextRebuild) {
    Load();
    // The argument orders differ: AddGrouping takes the group name and then the tag, AddNaming
    // takes the tag and then its display name.
    ASSERT_EQ(control_->AddGrouping(Bstr("Constants").Get(), Bstr("CONSTANT-SPECIFICATION").Get()), S_OK);
    ASSERT_EQ(control_->AddNaming(Bstr("CONSTANT-SPECIFICATION").Get(), Bstr("Constant").Get()), S_OK);
    const DiffTreeNode& before = *control_->view().rootNode();
    // The rules are already stored, but the last child is still the plain constant and not a
    // group.
    EXPECT_NE(before.children().back()->sourceText(), "Constants");
    ASSERT_EQ(control_->SerializeResultItems(), S_OK);
    // The root is fetched again because the call above rebuilds the items, so before should not be
    // used past this point.
    const DiffTreeNode& root = *control_->view().rootNode();
    // A fatal check, because the next line reads the first child of this node and relies on it
    // being the group.
    ASSERT_EQ(root.children().back()->sourceText(), "Constants");
    // C1 now sits inside the group, and the naming rule replaces its tag, so
    // "CONSTANT-SPECIFICATION short-name: C1" becomes "Constant short-name: C1".
    EXPECT_EQ(root.children().back()->children().front()->changeText(), "Constant short-name: C1");
    ASSERT_EQ(control_->ClearGrouping(), S_OK);
    // The second rebuild carries out the removal, after which the constant no longer sits in a
    // group.
    ASSERT_EQ(control_->SerializeResultItems(), S_OK);
    EXPECT_NE(control_->view().rootNode()->children().back()->sourceText(), "Constants");
}

TEST_F(ControlTest, ClearForgetsTheResultButNotTheRules) {
    Load();
    // Adds a rule that must outlive Clear; the last line of the test counts it.
    ASSERT_EQ(control_->AddHiding(Bstr("ELEMENTS").Get()), S_OK);
    ASSERT_EQ(control_->Clear(), S_OK);
    EXPECT_EQ(SourceRows(), 0);
    EXPECT_EQ(control_->UpdateView(), S_FALSE);
    // A rebuild after Clear succeeds but brings no rows back, so the forgotten result cannot
    // return this way.
    EXPECT_EQ(control_->SerializeResultItems(), S_OK);
    EXPECT_EQ(SourceRows(), 0);
    EXPECT_EQ(control_->view().rules.hidingTags.size(), 1u);
}

TEST_F(ControlTest, CommonDocumentFolderIsAFreshStringEachCall) {
    // Both strings are alive at the same time, so different addresses prove two allocations and
    // not one reused block. The caller owns and frees each.
    Bstr first, second;
    ASSERT_EQ(control_->GetCommonDocumentFolder(first.Put()), S_OK);
    ASSERT_EQ(control_->GetCommonDocumentFolder(second.Put()), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_FALSE(first.Utf8().empty());
    EXPECT_EQ(first.Utf8(), second.Utf8());
}

TEST_F(ControlTest, CallsBeforeTheWindowShowWhenItOpens) {
    const Bstr file(ComponentFile());
    // The session comes before the load so that the root accepts the decision made by
    // KeepWorkspaceAll.
    ASSERT_EQ(control_->OpenSession(sdDiffQEL), S_OK);
    ASSERT_EQ(control_->DisplayDifferences(file.Get()), S_OK);
    ASSERT_EQ(control_->KeepWorkspaceAll(), S_OK);
    Bstr master, modified;
    // The file texts are answered from the loaded result and need no window.
    EXPECT_EQ(control_->GetFileInfo(master.Put(), modified.Put()), S_OK);
    ASSERT_TRUE(control_->OpenWindow(HostWindow::Create()));
    EXPECT_GT(SourceRows(), 0);
    // The decision made before is shown on the new rows.
    DiffTreeNode& root = *control_->view().rootNode();
    // EnsureSourceRow gives the handle of the root's row in the new tree. Bold marks the decision,
    // and the mask picks that bit out in case other state bits are returned with it.
    EXPECT_TRUE(control_->view().sourceTree()->GetItemState(root.EnsureSourceRow(), TVIS_BOLD) & TVIS_BOLD);
}

#ifndef _WIN32
// A new view mode shows at once: both trees paint again, with the decision
// colours, without waiting for their next paint.
TEST_F(ControlTest, ANewViewModeRepaintsBothTreesAtOnce) {
    Load(true);
    // A cast to a reference throws if the tree is of another kind, so the test fails here and
    // never goes on with a null pointer.
    auto& source = dynamic_cast<HeadlessTreeView&>(*control_->view().sourceTree());
    auto& change = dynamic_cast<HeadlessTreeView&>(*control_->view().changeTree());
    // Finishes the paints still pending from the load. Without this they could add to the counts
    // below and hide whether SetViewMode itself repainted.
    source.Update();
    change.Update();
    const int sourcePaints = source.PaintCount();
    const int changePaints = change.PaintCount();
    // The handle is taken before the mode changes and used after it, so the test also relies on
    // the row surviving the switch.
    const HTREEITEM root = control_->view().rootNode()->EnsureSourceRow();
    ASSERT_EQ(control_->SetViewMode(1), S_OK);
    // Exactly one more paint: none would mean that the repaint was only queued, two that it was
    // done twice.
    EXPECT_EQ(source.PaintCount(), sourcePaints + 1);
    EXPECT_EQ(change.PaintCount(), changePaints + 1);
    EXPECT_FALSE(source.PaintPending());
    // Every element is to be overwritten: the source side is drawn grey.
    EXPECT_EQ(source.DrawRow(root).value().textColour, RGB(192, 192, 192));
}
#endif

TEST_F(ControlTest, ASecondWindowShowsTheResultInItsOwnTrees) {
    Load();
    // Kept only to compare addresses; it is not dereferenced after the second window opens.
    const TreeView* first = control_->view().sourceTree();
    const int rows = SourceRows();
    ASSERT_TRUE(control_->OpenWindow(HostWindow::Create()));
    EXPECT_NE(control_->view().sourceTree(), first);
    // The file is not loaded again, so an equal row count means the new tree was filled from the
    // result already held.
    EXPECT_EQ(SourceRows(), rows);
}

TEST_F(ControlTest, OneObjectAnswersEveryAutomationInterface) {
    const IID* iids[] = {&IID_ITesselWnd,  &IID_ITesselWnd2, &IID_ITesselWnd3, &IID_ITesselWnd4,
                         &IID_ITesselWnd5, &IID_ITesselWnd6, &IID_ITesselWnd7, &IID_IDispatch};
    void* first = nullptr;
    for (const IID* iid : iids) {
        // IUnknown can hold any of these answers because every COM interface begins with it. The
        // reference is released at the end of each pass, while control_ keeps the object alive.
        ComPtr<IUnknown> answer;
        ASSERT_EQ(control_->QueryInterface(*iid, answer.PutVoid()), S_OK);
        if (first == nullptr) first = answer.Get();
        // All the versions and IDispatch must share a single address, so one vtable has to serve
        // them all. Moving one of these interfaces to a separate base class would change its
        // pointer and fail here.
        EXPECT_EQ(answer.Get(), first);
    }
    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(control_->QueryInterface(IID_ISupportErrorInfo, errors.PutVoid()), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ITesselWnd), S_OK);
    // Rich error information is declared for the first interface only, although the same object
    // implements the later ones.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ITesselWnd2), S_FALSE);
}

// Late-bound calls answer as the direct ones: each case runs once through
// the vtable and once through IDispatch on a control in the same state, and
// both render the result and every value handed back the same way.
struct Slots {
    // The VARIANTs point at elements of these containers. A deque does not move its elements when
    // it grows at the end; a vector could, and the first pointers of a case with three out-strings
    // would then dangle.
    std::deque<BSTR> texts;
    std::deque<VARIANT_BOOL> flags;
    std::deque<IDispatch*> objects;
    std::deque<Bstr> inputs;
    // Strings and objects returned through the by-reference arguments belong to the caller, so
    // they are released here. The inputs free themselves.
    ~Slots() {
        for (BSTR text : texts) SysFreeString(text);
        for (IDispatch* object : objects)
            if (object != nullptr) object->Release();
    }
    VARIANT OutText() {
        VARIANT v = Empty();
        v.vt = VT_BYREF | VT_BSTR;
        // Starts as null, so a string that the call does not write is rendered as unset.
        v.pbstrVal = &texts.emplace_back(nullptr);
        return v;
    }
    VARIANT OutFlag() {
        VARIANT v = Empty();
        v.vt = VT_BYREF | VT_BOOL;
        // The direct calls start from 99 too, so a flag left unwritten renders the same on both
        // sides.
        v.pboolVal = &flags.emplace_back(static_cast<VARIANT_BOOL>(99));
        return v;
    }
    VARIANT OutObject() {
        VARIANT v = Empty();
        v.vt = VT_BYREF | VT_DISPATCH;
        v.ppdispVal = &objects.emplace_back(nullptr);
        return v;
    }
    VARIANT Text(const char* text) {
        VARIANT v = Empty();
        v.vt = VT_BSTR;
        // The VARIANT only borrows the string, which inputs owns. It must not be passed to
        // VariantClear, or the string would be freed twice.
        v.bstrVal = inputs.emplace_back(text).Get();
        return v;
    }
    static VARIANT Empty() {
        VARIANT v;
        VariantInit(&v);
        return v;
    }
    // The value is passed on as it is, so odd flags such as 1 or 5 reach the method unchanged.
    static VARIANT Flag(VARIANT_BOOL value) {
        VARIANT v = Empty();
        v.vt = VT_BOOL;
        v.boolVal = value;
        return v;
    }
    static VARIANT Long(LONG value) {
        VARIANT v = Empty();
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }
};

std::string Render(HRESULT hr, const std::vector<std::string>& outs) {
    // Going through the 32-bit ULONG avoids sign extension where unsigned long is wider. E_FAIL,
    // 0x80004005, becomes 2147500037, and S_OK with a flag of -1 renders as "0 -1".
    std::string text = std::to_string(static_cast<unsigned long>(static_cast<ULONG>(hr)));
    for (const std::string& out : outs) text += " " + out;
    return text;
}
// Keeps a null string apart from an empty one: the first gives unset, the second a pair of quotes.
std::string TextOf(BSTR text) { return text == nullptr ? "unset" : "\"" + Utf8FromBstr(text) + "\""; }
std::string FlagOf(VARIANT_BOOL value) { return std::to_string(value); }
// Only the presence of an object is rendered, since two controls hand out different objects and
// their addresses could not match.
std::string ObjectOf(IUnknown* object) { return object == nullptr ? "none" : "object"; }

// What the late-bound call handed back through its VT_BYREF arguments.
std::string RenderLate(HRESULT hr, const std::vector<VARIANT>& arguments) {
    std::vector<std::string> outs;
    // Arguments passed by value match none of these types and are skipped. The others appear in
    // declaration order, the order in which the direct lambdas list their values.
    for (const VARIANT& v : arguments) {
        if (v.vt == (VT_BYREF | VT_BSTR)) outs.push_back(TextOf(*v.pbstrVal));
        if (v.vt == (VT_BYREF | VT_BOOL)) outs.push_back(FlagOf(*v.pboolVal));
        if (v.vt == (VT_BYREF | VT_DISPATCH)) outs.push_back(ObjectOf(*v.ppdispVal));
    }
    return Render(hr, outs);
}

struct LateCase {
    // Also the name looked up through GetIDsOfNames, so it must be the member's dispatch name:
    // both property cases say Lock, not get_Lock or put_Lock.
    const char* name;
    std::function<std::vector<VARIANT>(Slots&)> arguments;  // declaration order
    // Makes the direct call and returns its rendered text, which is compared with that of the
    // late-bound call.
    std::function<std::string(ZTesselWnd&)> direct;
    WORD flags = DISPATCH_METHOD;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateBindingTest : public ControlTest, public testing::WithParamInterface<LateCase> {};

TEST_P(LateBindingTest, AnswersAsTheDirectCall) {
    const LateCase& c = GetParam();
    Load(true);
    Select("Swc");
    // Runs before the swap, on the first control. Many cases change state, Clear and CloseSession
    // among them, so a late-bound call on the same object would not start from equal conditions.
    const std::string direct = c.direct(*control_.Get());

    ComPtr<ZTesselWnd> other = ZTesselWnd::Create();
    // Load and Select work on control_, so the fresh control is moved there. The first one lives
    // on in other until the test ends.
    std::swap(control_, other);
    Load(true);
    Select("Swc");
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(control_->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    // Widens the name one character at a time, which is enough because the member names are plain
    // ASCII.
    const std::u16string wide(c.name, c.name + std::char_traits<char>::length(c.name));
    LPOLESTR names[] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(wide.c_str()))};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    Slots slots;
    std::vector<VARIANT> arguments = c.arguments(slots);
    // DISPPARAMS expects the last argument first. For GetSelectedText the out-string lands at
    // index 0 and the first flag at index 4. The copies hold the same pointers, so arguments,
    // still in declaration order, sees what the call wrote.
    std::vector<VARIANTARG> reversed(arguments.rbegin(), arguments.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // Automation requires the new value of a property put to be a named argument with the id
    // DISPID_PROPERTYPUT; other calls pass positional arguments only.
    if (c.flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, c.flags, &params, &result, nullptr, nullptr);
    VariantClear(&result);
    // The HRESULT of Invoke is compared with that of the direct call, so success codes such as
    // S_FALSE must come through Invoke unchanged.
    EXPECT_EQ(RenderLate(hr, arguments), direct);
}

// In this and the macros below, the method's name is used both as text for the lookup and as the
// direct call, so the two cannot drift apart.
#define LATE_NONE(method) \
    LateCase { #method, [](Slots&) { return std::vector<VARIANT>{}; }, [](ZTesselWnd& w) { return Render(w.method(), {}); } }
#define LATE_TEXT(method)                                                                    \
    LateCase {                                                                               \
        #method, [](Slots& s) { return std::vector<VARIANT>{s.OutText()}; }, [](ZTesselWnd& w) { \
            Bstr a;                                                                          \
            const HRESULT hr = w.method(a.Put());                                            \
            return Render(hr, {TextOf(a.Get())});                                            \
        }                                                                                    \
    }
#define LATE_TWO_TEXTS(method)                                                                             \
    LateCase {                                                                                             \
        #method, [](Slots& s) { return std::vector<VARIANT>{s.OutText(), s.OutText()}; }, [](ZTesselWnd& w) { \
            Bstr a, b;                                                                                     \
            const HRESULT hr = w.method(a.Put(), b.Put());                                                 \
            return Render(hr, {TextOf(a.Get()), TextOf(b.Get())});                                         \
        }                                                                                                  \
    }
// The same value goes down both paths, so a bridge that turned 1 or 5 into -1 or 0 before the call
// could answer differently.
#define LATE_SET(method, value)                                                                            \
    LateCase {                                                                                             \
        #method, [](Slots&) { return std::vector<VARIANT>{Slots::Flag(value)}; }, [](ZTesselWnd& w) {      \
            return Render(w.method(value), {});                                                            \
        }                                                                                                  \
    }
// The direct variable starts at 99 to match Slots::OutFlag.
#define LATE_FLAG(method)                                                                     \
    LateCase {                                                                                \
        #method, [](Slots& s) { return std::vector<VARIANT>{s.OutFlag()}; }, [](ZTesselWnd& w) { \
            VARIANT_BOOL a = 99;                                                              \
            const HRESULT hr = w.method(&a);                                                  \
            return Render(hr, {FlagOf(a)});                                                   \
        }                                                                                     \
    }
// An [in] BSTR* the method does not read: the text stays the caller's.
#define LATE_NAME_REF(method)                                                      \
    LateCase {                                                                     \
        #method,                                                                   \
            [](Slots& s) {                                                         \
                VARIANT v = Slots::Empty();                                        \
                v.vt = VT_BYREF | VT_BSTR;                                         \
                v.pbstrVal = &s.texts.emplace_back(Bstr("Swc").Detach());          \
                return std::vector<VARIANT>{v};                                    \
            },                                                                     \
            [](ZTesselWnd& w) {                                                    \
                Bstr name("Swc");                                                  \
                BSTR text = name.Get();                                            \
                return Render(w.method(&text), {TextOf(text)});                    \
            }                                                                      \
    }
// The temporary Bstr lives until the end of the full expression and so outlasts the direct call.
#define LATE_TAG(method)                                                                                  \
    LateCase {                                                                                            \
        #method, [](Slots& s) { return std::vector<VARIANT>{s.Text("CONSTANT-SPECIFICATION")}; },         \
            [](ZTesselWnd& w) { return Render(w.method(Bstr("CONSTANT-SPECIFICATION").Get()), {}); }      \
    }

// Every case runs with Swc selected in a development session, so the getters have real values to
// hand back. A new automation method needs a case here; the name test below covers only its
// lookup.
INSTANTIATE_TEST_SUITE_P(
    EveryMethod, LateBindingTest,
    testing::Values(
        LateCase{"OpenSession", [](Slots&) { return std::vector<VARIANT>{Slots::Long(sdDiffJUN)}; },
                 [](ZTesselWnd& w) { return Render(w.OpenSession(sdDiffJUN), {}); }},
        LATE_NONE(CloseSession),
        LateCase{"DisplayDifferences", [](Slots& s) { return std::vector<VARIANT>{s.Text("no-such-file.xml")}; },
                 [](ZTesselWnd& w) { return Render(w.DisplayDifferences(Bstr("no-such-file.xml").Get()), {}); }},
        LATE_TWO_TEXTS(GetSelectedNodeInfo), LATE_TWO_TEXTS(GetFileInfo), LATE_TEXT(GetDiffResultContent),
        LateCase{"Lock", [](Slots& s) { return std::vector<VARIANT>{s.OutFlag()}; },
                 [](ZTesselWnd& w) {
                     VARIANT_BOOL a = 99;
                     const HRESULT hr = w.get_Lock(&a);
                     return Render(hr, {FlagOf(a)});
                 },
                 DISPATCH_PROPERTYGET},
        LateCase{"Lock", [](Slots&) { return std::vector<VARIANT>{Slots::Flag(VARIANT_TRUE)}; },
                 [](ZTesselWnd& w) { return Render(w.put_Lock(VARIANT_TRUE), {}); }, DISPATCH_PROPERTYPUT},
        LATE_NONE(KeepWorkspaceAll),
        LATE_NAME_REF(KeepWorkspaceObject),
        LATE_NONE(OverwriteWorkspaceAll),
        LATE_NAME_REF(OverwriteWorkspaceObject),
        LateCase{"GetMergeResult", [](Slots& s) { return std::vector<VARIANT>{s.OutObject()}; },
                 [](ZTesselWnd& w) {
                     // The returned object is released when this goes out of scope, after its
                     // presence has been rendered.
                     ComPtr<INodeMergeResult> a;
                     const HRESULT hr = w.GetMergeResult(a.Put());
                     return Render(hr, {ObjectOf(a.Get())});
                 }},
        LATE_TEXT(GetSelectedNodeTypeInfo), LATE_TWO_TEXTS(GetFilterInfo), LATE_SET(SetShowChanges, 1),
        LATE_SET(SetShowAdded, VARIANT_FALSE), LATE_SET(SetShowRemoved, VARIANT_TRUE), LATE_SET(SetShowEqual, 5),
        LATE_FLAG(GetShowChanges), LATE_FLAG(GetShowAdded), LATE_FLAG(GetShowRemoved), LATE_FLAG(GetShowEqual),
        LATE_NONE(UpdateView), LATE_NONE(Clear), LATE_FLAG(GetIsSelectedChange),
        LATE_FLAG(GetIsSelectedFirstLevelObject),
        LateCase{"GetSelectedText",
                 [](Slots& s) {
                     // Listed in declaration order; the test body does the reversing that Invoke
                     // needs.
                     return std::vector<VARIANT>{Slots::Flag(VARIANT_TRUE), Slots::Flag(VARIANT_TRUE),
                                                 Slots::Flag(VARIANT_TRUE), Slots::Flag(VARIANT_FALSE), s.OutText()};
                 },
                 [](ZTesselWnd& w) {
                     Bstr a;
                     const HRESULT hr =
                         w.GetSelectedText(VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE, a.Put());
                     return Render(hr, {TextOf(a.Get())});
                 }},
        LATE_FLAG(HasSelectedItem), LATE_SET(SetShowParentPathChanges, VARIANT_FALSE),
        LATE_FLAG(GetShowParentPathChanges),
        LateCase{"AddNaming",
                 [](Slots& s) { return std::vector<VARIANT>{s.Text("PORTS"), s.Text("Ports")}; },
                 [](ZTesselWnd& w) { return Render(w.AddNaming(Bstr("PORTS").Get(), Bstr("Ports").Get()), {}); }},
        LATE_TAG(AddInlining), LATE_TAG(AddInverseInlining), LATE_TAG(AddIgnoring), LATE_TAG(AddHiding),
        LateCase{"AddGrouping",
                 [](Slots& s) { return std::vector<VARIANT>{s.Text("G"), s.Text("PORTS")}; },
                 [](ZTesselWnd& w) { return Render(w.AddGrouping(Bstr("G").Get(), Bstr("PORTS").Get()), {}); }},
        LATE_NONE(ClearNaming), LATE_NONE(ClearInlining), LATE_NONE(ClearInverseInlining), LATE_NONE(ClearIgnoring),
        LATE_NONE(ClearHiding), LATE_NONE(ClearGrouping), LATE_NONE(SerializeResultItems),
        LateCase{"GetFilterInfo2",
                 [](Slots& s) { return std::vector<VARIANT>{s.OutText(), s.OutText(), s.OutText()}; },
                 [](ZTesselWnd& w) {
                     Bstr a, b, c;
                     const HRESULT hr = w.GetFilterInfo2(a.Put(), b.Put(), c.Put());
                     return Render(hr, {TextOf(a.Get()), TextOf(b.Get()), TextOf(c.Get())});
                 }},
        LATE_TEXT(GetCommonDocumentFolder),
        LateCase{"SetViewMode", [](Slots&) { return std::vector<VARIANT>{Slots::Long(1)}; },
                 [](ZTesselWnd& w) { return Render(w.SetViewMode(1), {}); }}),
    [](const auto& info) {
        // Lock appears twice, once as a get and once as a put, so the prefix keeps the test names
        // unique.
        std::string name = info.param.name;
        if (info.param.flags == DISPATCH_PROPERTYGET) name = "get_" + name;
        if (info.param.flags == DISPATCH_PROPERTYPUT) name = "put_" + name;
        return name;
    });

TEST_F(ControlTest, EveryMemberIsFoundByNameWhateverTheCase) {
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(control_->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    // Walks the control's own member table, so a new entry is covered without changing this test.
    for (const DispatchMember& member : ZTesselWnd::DispatchMembers()) {
        std::string lower = member.name;
        // The cast to unsigned char matters because tolower is undefined for negative values other
        // than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::u16string wide(lower.begin(), lower.end());
        LPOLESTR names[] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(wide.c_str()))};
        // Reset for each member, so a failed lookup cannot pass with the id of the previous one.
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << member.name;
        EXPECT_EQ(id, member.id) << member.name;
    }
}

}  // namespace
}  // namespace tessel
