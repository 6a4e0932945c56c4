// Group rows in a development session: the merge decision of a group, and
// the merge-result object a host holds for it, carry over every rebuild of
// the tree, and go with the result when it is cleared or loaded again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "support/fixtures.h"
#include "support/merge_states.h"
#include "support/result_files.h"
#include "support/tree_fixture.h"

namespace tessel {
namespace {

// A component with a required and a provided port. The rules below gather
// the provided port into the group "Ports" and the required one into the
// group "Required" inside it.
std::string PortsFile() {
    static const std::string path =
        test::WriteScratchFile("group-decisions-ports.xml", test::ResultDocument(test::kTwoPortComponent));
    return path;
}

// The merge result after a fresh load: everything is to be overwritten. The
// objects follow the items, so both groups hang below the root's object,
// after the file's one element there, in the order they were made.
const char* const kAllOverwritten =
    "AUTOSAR=overwrite AR-PACKAGES=overwrite Pkg=overwrite ELEMENTS=overwrite Swc=overwrite PORTS=overwrite "
    "Rp=overwrite REQUIRED-INTERFACE-TREF=overwrite Pp=overwrite PROVIDED-INTERFACE-TREF=overwrite "
    "Ports=overwrite Required=overwrite ";

// Where the groups' objects are among the children of the root's object.
constexpr LONG kPortsIndex = 1;
constexpr LONG kRequiredIndex = 2;

class GroupDecisionTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control_);
        ASSERT_TRUE(control_->OpenWindow(HostWindow::Create()));
        ASSERT_EQ(control_->OpenSession(sdDiffQEL), S_OK);
        ASSERT_EQ(control_->AddGrouping(Bstr("Ports").Get(), Bstr("P-PORT-PROTOTYPE").Get()), S_OK);
        ASSERT_EQ(control_->AddGrouping(Bstr("Ports/Required").Get(), Bstr("R-PORT-PROTOTYPE").Get()), S_OK);
        Load();
    }

    void Load() { ASSERT_EQ(control_->DisplayDifferences(Bstr(PortsFile()).Get()), S_OK); }

    ComPtr<INodeMergeResult> MergeResult() {
        ComPtr<INodeMergeResult> root;
        EXPECT_EQ(control_->GetMergeResult(root.Put()), S_OK);
        return root;
    }

    static ComPtr<INodeMergeResult> Child(INodeMergeResult& object, LONG index) {
        ComPtr<INodeMergeResult> child;
        EXPECT_EQ(object.GetObjectChildren(index, child.Put()), S_OK);
        return child;
    }

    static ComPtr<INodeMergeResult> Parent(INodeMergeResult& object) {
        ComPtr<INodeMergeResult> parent;
        EXPECT_EQ(object.GetParentMergeResult(parent.Put()), S_OK);
        return parent;
    }

    static std::string Name(INodeMergeResult& object) {
        Bstr name;
        EXPECT_EQ(object.GetObjectName(name.Put()), S_OK);
        return name.Utf8();
    }

    // The decision marks of the group row "Ports": "S" source row bold, "C"
    // change row bold, "-" neither.
    std::string PortsRowMarks() {
        const DiffTreeNode& ports = test::FindNode(*control_->view().rootNode(), "Ports");
        EXPECT_TRUE(ports.isGroup && ports.HasInsertedRows());
        if (!ports.HasInsertedRows()) return "";
        const bool source = (control_->view().sourceTree()->GetItemState(ports.insertedSourceRow(), TVIS_BOLD) & TVIS_BOLD) != 0;
        const bool change = (control_->view().changeTree()->GetItemState(ports.insertedChangeRow(), TVIS_BOLD) & TVIS_BOLD) != 0;
        return source && change ? "SC" : source ? "S" : change ? "C" : "-";
    }

    void Select(const char* name) { test::FindNode(*control_->view().rootNode(), name).Select(); }

    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
};

// What the host decides after the load, and the merge result it reads then.
struct DecisionCase {
    const char* name;
    std::function<void(ZTesselWnd&, const std::function<void(const char*)>& select)> decide;
    const char* states;
    const char* portsRowMarks;
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class GroupDecisionSurvivesTest : public GroupDecisionTest, public testing::WithParamInterface<DecisionCase> {};

// Every rebuild shows the decisions as they were: the same states for every
// object, the groups' included, on the same objects, which stay linked to
// the root the host reads them from.
TEST_P(GroupDecisionSurvivesTest, RebuildsReadTheSameMergeResult) {
    const DecisionCase& c = GetParam();
    c.decide(*control_.Get(), [this](const char* name) { Select(name); });
    const ComPtr<INodeMergeResult> root = MergeResult();
    ASSERT_TRUE(root);
    ASSERT_EQ(test::HostStates(root.Get()), c.states);
    ASSERT_EQ(PortsRowMarks(), c.portsRowMarks);
    const ComPtr<INodeMergeResult> ports = Child(*root.Get(), kPortsIndex);
    const ComPtr<INodeMergeResult> required = Child(*root.Get(), kRequiredIndex);
    ASSERT_TRUE(ports && required);
    ASSERT_EQ(Name(*ports.Get()), "Ports");
    ASSERT_EQ(Name(*required.Get()), "Required");

    for (int rebuild = 1; rebuild <= 2; ++rebuild) {
        SCOPED_TRACE(testing::Message() << "rebuild " << rebuild);
        ASSERT_EQ(control_->SerializeResultItems(), S_OK);
        const ComPtr<INodeMergeResult> after = MergeResult();
        ASSERT_TRUE(after);
        EXPECT_EQ(after.Get(), root.Get());
        EXPECT_EQ(test::HostStates(after.Get()), c.states);
        EXPECT_EQ(PortsRowMarks(), c.portsRowMarks);
        EXPECT_EQ(Child(*after.Get(), kPortsIndex).Get(), ports.Get());
        EXPECT_EQ(Child(*after.Get(), kRequiredIndex).Get(), required.Get());
        EXPECT_EQ(Parent(*ports.Get()).Get(), after.Get());
        EXPECT_EQ(Parent(*required.Get()).Get(), after.Get());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupDecisionSurvivesTest,
    testing::Values(
        DecisionCase{"NoDecision", [](ZTesselWnd&, const auto&) {}, kAllOverwritten, "C"},
        DecisionCase{"KeepAll", [](ZTesselWnd& c, const auto&) { ASSERT_EQ(c.KeepWorkspaceAll(), S_OK); },
                     "AUTOSAR=keep AR-PACKAGES=keep Pkg=keep ELEMENTS=keep Swc=keep PORTS=keep Rp=keep "
                     "REQUIRED-INTERFACE-TREF=keep Pp=keep PROVIDED-INTERFACE-TREF=keep Ports=keep Required=keep ",
                     "S"},
        // Rp's group agrees with it; "Ports" holds Pp and "Required", which
        // disagree, and was to be overwritten, as was the root.
        DecisionCase{"KeepOnePortInsideTheGroups",
                     [](ZTesselWnd& c, const auto& select) {
                         select("Rp");
                         EXPECT_EQ(c.KeepWorkspaceObject(nullptr), S_FALSE);
                     },
                     "AUTOSAR=import AR-PACKAGES=overwrite Pkg=overwrite ELEMENTS=overwrite Swc=overwrite "
                     "PORTS=overwrite Rp=keep REQUIRED-INTERFACE-TREF=keep Pp=overwrite "
                     "PROVIDED-INTERFACE-TREF=overwrite Ports=import Required=keep ",
                     "SC"},
        // The same the other way round: "Ports" and the root were kept.
        DecisionCase{"OverwriteOnePortAfterKeepAll",
                     [](ZTesselWnd& c, const auto& select) {
                         ASSERT_EQ(c.KeepWorkspaceAll(), S_OK);
                         select("Rp");
                         EXPECT_EQ(c.OverwriteWorkspaceObject(nullptr), S_OK);
                     },
                     "AUTOSAR=loaded AR-PACKAGES=keep Pkg=keep ELEMENTS=keep Swc=keep PORTS=keep Rp=overwrite "
                     "REQUIRED-INTERFACE-TREF=overwrite Pp=keep PROVIDED-INTERFACE-TREF=keep Ports=loaded "
                     "Required=overwrite ",
                     "-"}),
    [](const auto& info) { return std::string(info.param.name); });

// Loading the file again, with or without clearing first, forgets every
// decision, the groups' too: a group held from before is no part of the new
// merge result, and still reads as it was.
TEST_F(GroupDecisionTest, LoadingAgainForgetsTheGroupDecisions) {
    const std::vector<std::pair<const char*, std::function<void()>>> reloads = {
        {"load", [this] { Load(); }},
        {"clear, then load",
         [this] {
             ASSERT_EQ(control_->Clear(), S_OK);
             Load();
         }},
    };
    for (const auto& [name, reload] : reloads) {
        SCOPED_TRACE(name);
        ASSERT_EQ(control_->KeepWorkspaceAll(), S_OK);
        const ComPtr<INodeMergeResult> ports = Child(*MergeResult().Get(), kPortsIndex);
        ASSERT_TRUE(ports);
        reload();
        const ComPtr<INodeMergeResult> root = MergeResult();
        ASSERT_TRUE(root);
        EXPECT_EQ(test::HostStates(root.Get()), kAllOverwritten);
        EXPECT_EQ(PortsRowMarks(), "C");
        EXPECT_NE(Child(*root.Get(), kPortsIndex).Get(), ports.Get());
        EXPECT_EQ(Parent(*ports.Get()).Get(), nullptr);
        EXPECT_EQ(test::HostStates(ports.Get()), "Ports=keep ");
    }
}

// A group the rules no longer make leaves the merge result at the rebuild;
// the one they still make keeps its decision.
TEST_F(GroupDecisionTest, AGroupNoLongerMadeLeavesTheMergeResult) {
    ASSERT_EQ(control_->KeepWorkspaceAll(), S_OK);
    const ComPtr<INodeMergeResult> required = Child(*MergeResult().Get(), kRequiredIndex);
    ASSERT_TRUE(required);
    ASSERT_EQ(control_->ClearGrouping(), S_OK);
    ASSERT_EQ(control_->AddGrouping(Bstr("Ports").Get(), Bstr("P-PORT-PROTOTYPE").Get()), S_OK);
    ASSERT_EQ(control_->SerializeResultItems(), S_OK);
    EXPECT_EQ(test::HostStates(MergeResult().Get()),
              "AUTOSAR=keep AR-PACKAGES=keep Pkg=keep ELEMENTS=keep Swc=keep PORTS=keep Rp=keep "
              "REQUIRED-INTERFACE-TREF=keep Pp=keep PROVIDED-INTERFACE-TREF=keep Ports=keep ");
    EXPECT_EQ(Parent(*required.Get()).Get(), nullptr);
}

}  // namespace
}  // namespace tessel
