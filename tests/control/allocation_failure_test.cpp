// Running out of memory anywhere in a host's session with the control: the
// N-th allocation fails, for every N through a load, a filter, decisions, an
// export, a rebuild, and the control's window opened and closed over a
// result. The call that met the failure answers E_OUTOFMEMORY (a build that
// cannot make a node: E_FAIL) or succeeds, the control shows the view from
// before that call or from after it, and done again the call gives what it
// gives without a failure.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "com/guids.h"
#include "control/failing_allocation.h"
#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "support/tree_fixture.h"

namespace tessel {
namespace {

std::string ComponentFile() {
    static const std::string path = test::WriteScratchFile(
        "allocation-failure-component.xml", test::ResultDocument(test::kOnePortComponent));
    return path;
}

std::string TwoPortComponentFile() {
    static const std::string path = test::WriteScratchFile(
        "allocation-failure-two-ports.xml", test::ResultDocument(test::kTwoPortComponent));
    return path;
}

// The merge result the host is handed: each object's name and state, two
// spaces a level.
void PrintMergeResult(ZTesselWnd& control, std::ostream& out) {
    ComPtr<INodeMergeResult> root;
    const HRESULT hr = control.GetMergeResult(root.Put());
    out << "merge result " << std::hex << hr << std::dec << "\n";
    if (!root) return;
    std::vector<std::pair<ComPtr<INodeMergeResult>, int>> stack;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
        const auto [object, depth] = stack.back();
        stack.pop_back();
        Bstr name;
        object->GetObjectName(name.Put());
        MergeObjectState state{};
        object->GetObjectState(&state);
        LONG count = 0;
        object->GetChildCount(&count);
        out << std::string(2 * depth, ' ') << Utf8FromBstr(name.Get()) << " " << state << "\n";
        for (LONG i = count; i > 0; --i) {
            ComPtr<INodeMergeResult> child;
            if (object->GetObjectChildren(i - 1, child.Put()) == S_OK) stack.emplace_back(child, depth + 1);
        }
    }
}

// What the host can see of the control: the rows of both trees with their
// state, image and colours, the selection's text and the merge result.
std::string Snapshot(ZTesselWnd& control) {
    const test::AllocationCountPaused paused;
    std::ostringstream out;
    const DiffView& view = control.view();
    out << "loaded=" << view.resultLoaded() << "\n";
    for (const TreeView* tree : {view.sourceTree(), view.changeTree()}) {
        if (tree == nullptr) {
            out << "no window\n";
            continue;
        }
        out << "tree " << tree->Id() << "\n";
        for (HTREEITEM row = tree->GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
             row = tree->GetNextItem(row, TVGN_NEXTVISIBLE)) {
            out << tree->GetItemText(row) << " state=" << tree->GetItemState(row, TVIS_EXPANDED | TVIS_SELECTED)
                << " image=" << tree->GetItemImage(row);
            if (const std::optional<RowColours> colours = view.RowColoursOf(tree->Id(), row))
                out << " colours=" << colours->text << "/" << colours->background << "/"
                    << colours->fill.value_or(0);
            out << "\n";
        }
    }
    Bstr text;
    const HRESULT hr = control.GetSelectedText(VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE, text.Put());
    out << "text " << std::hex << hr << std::dec << " " << Utf8FromBstr(text.Get()) << "\n";
    PrintMergeResult(control, out);
    return out.str();
}

// One call of the host, or two that belong together.
struct Step {
    const char* name;
    std::function<HRESULT(ZTesselWnd&)> call;
    // Whether the call builds the tree, which answers E_FAIL when a node
    // cannot be made.
    bool builds = false;
};

// The control's window as the host's site makes it; a window that cannot
// be had answers as memory that ran out. Making the window itself is the
// host's part, and takes no part in the count.
HRESULT OpenNewWindow(ZTesselWnd& control) {
    std::unique_ptr<HostWindow> window;
    {
        const test::AllocationCountPaused paused;
        window = HostWindow::Create();
    }
    return control.OpenWindow(std::move(window)) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CloseWindow(ZTesselWnd& control) {
    control.view().CloseWindow();
    return S_OK;
}

// As a click on the port would select it; the test's own search takes no
// memory.
HRESULT SelectPort(ZTesselWnd& control) {
    const test::AllocationCountPaused paused;
    test::FindNode(*control.view().rootNode(), "Rp").Select();
    return S_OK;
}

// What a run gave after each step.
struct Record {
    HRESULT hr;
    std::string snapshot;
};

class AllocationFailureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control_);
        ASSERT_TRUE(control_->OpenWindow(HostWindow::Create()));
    }
    void TearDown() override { test::StopFailingAllocations(); }

    // The control as a host has it before it loads: empty, with its window,
    // in a development session, without the rule and the filter of the
    // steps. One control serves every run, as a window costs time under Wine.
    ZTesselWnd& Fresh() {
        const test::AllocationCountPaused paused;
        control_->Clear();
        if (control_->view().window() == nullptr) EXPECT_TRUE(control_->OpenWindow(HostWindow::Create()));
        EXPECT_EQ(control_->ClearHiding(), S_OK);
        EXPECT_EQ(control_->ClearGrouping(), S_OK);
        EXPECT_EQ(control_->SetShowEqual(VARIANT_FALSE), S_OK);
        EXPECT_EQ(control_->OpenSession(sdDiffQEL), S_OK);
        return *control_.Get();
    }

    // Runs the steps without a failure, for what each gives.
    void TakeReference() {
        ZTesselWnd& control = Fresh();
        before_.push_back(Snapshot(control));
        for (const Step& step : steps_) {
            const HRESULT hr = step.call(control);
            reference_.push_back({hr, Snapshot(control)});
            before_.push_back(reference_.back().snapshot);
        }
    }

    // Runs the steps with the n-th allocation of the steps from first to
    // last failing; false when they made fewer allocations.
    bool RunsWithFailureAt(std::size_t n, std::size_t first, std::size_t last) {
        CheckSteps(Fresh(), n, first, last);
        test::StopFailingAllocations();
        return test::AllocationFailed();
    }

    void CheckSteps(ZTesselWnd& control, std::size_t n, std::size_t first, std::size_t last) {
        bool failedBefore = false;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            if (i == first) test::FailAllocation(n);
            if (i == last + 1) test::StopFailingAllocations();
            const Step& step = steps_[i];
            const HRESULT hr = step.call(control);
            const bool failedHere = i >= first && !failedBefore && test::AllocationFailed();
            // What the test does itself takes no part in the count.
            const test::AllocationCountPaused paused;
            const Record& expected = reference_[i];
            SCOPED_TRACE(testing::Message() << "allocation " << n << ", " << step.name);
            const std::string snapshot = Snapshot(control);
            if (!failedHere || hr == expected.hr) {
                // Without a failure, or with one the call made up for.
                ASSERT_EQ(hr, expected.hr);
                ASSERT_EQ(snapshot, expected.snapshot);
            } else {
                ASSERT_TRUE(hr == E_OUTOFMEMORY || (step.builds && hr == E_FAIL)) << std::hex << hr;
                ASSERT_TRUE(snapshot == before_[i] || snapshot == expected.snapshot) << snapshot;
                // Done again, the call gives what it gives without a failure.
                ASSERT_EQ(step.call(control), expected.hr);
                ASSERT_EQ(Snapshot(control), expected.snapshot);
            }
            failedBefore = failedBefore || failedHere;
        }
    }

    // The load of the component, which builds its tree.
    Step LoadStep() {
        return {"load", [this](ZTesselWnd& c) { return c.DisplayDifferences(file_.Get()); }, true};
    }

    // What each step gave without a failure, and what the control showed
    // before each.
    std::vector<Record> reference_;
    std::vector<std::string> before_;
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
    const Bstr file_{ComponentFile()};
    const Bstr objectName_{"Rp"};
    const Bstr hiddenTag_{"REQUIRED-INTERFACE-TREF"};
    // What the steps of the session do; a test may give its own.
    std::vector<Step> steps_ = {
        LoadStep(),
        {"filter",
         [](ZTesselWnd& c) {
             c.SetShowEqual(VARIANT_TRUE);
             return c.UpdateView();
         }},
        {"select", SelectPort},
        {"decide",
         [this](ZTesselWnd& c) {
             BSTR name = objectName_.Get();
             return c.OverwriteWorkspaceObject(&name);
         }},
        {"decide all", [](ZTesselWnd& c) { return c.KeepWorkspaceAll(); }},
        {"merge result",
         [](ZTesselWnd& c) {
             ComPtr<INodeMergeResult> result;
             return c.GetMergeResult(result.Put());
         }},
        {"export",
         [](ZTesselWnd& c) {
             Bstr text;
             return c.GetSelectedText(VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_TRUE, text.Put());
         }},
        {"rule", [this](ZTesselWnd& c) { return c.AddHiding(hiddenTag_.Get()); }},
        {"rebuild", [](ZTesselWnd& c) { return c.SerializeResultItems(); }, true},
    };
};

// The calls a host makes on a loaded result: filters, selection, decisions,
// its merge result, an export and a rule.
TEST_F(AllocationFailureTest, EveryAllocationBetweenLoadAndRebuildMayFail) {
    TakeReference();
    for (std::size_t n = 1; RunsWithFailureAt(n, 1, steps_.size() - 2); ++n) {
    }
}

// The whole session, from the load to the rebuild.
TEST_F(AllocationFailureTest, EveryAllocationOfASessionMayFail) {
    TakeReference();
    for (std::size_t n = 1; RunsWithFailureAt(n, 0, steps_.size() - 1); ++n) {
    }
}

// Group rows: a rebuild that fails shows the old groups again, with the
// items they show and the decisions made on them, and takes out those it
// made. The session above covers the load.
TEST_F(AllocationFailureTest, EveryAllocationOfARebuildWithGroupsMayFail) {
    const Bstr group("Ports");
    const Bstr tag("R-PORT-PROTOTYPE");
    steps_ = {
        {"group", [&](ZTesselWnd& c) { return c.AddGrouping(group.Get(), tag.Get()); }},
        LoadStep(),
        {"select", SelectPort},
        {"decide all", [](ZTesselWnd& c) { return c.KeepWorkspaceAll(); }},
        {"rebuild", [](ZTesselWnd& c) { return c.SerializeResultItems(); }, true},
    };
    TakeReference();
    for (std::size_t n = 1; RunsWithFailureAt(n, 4, 4); ++n) {
    }
}

// A rebuild that cannot make an element of the tree answers E_FAIL; one
// that runs out of memory elsewhere (the rows, say) answers E_OUTOFMEMORY.
TEST_F(AllocationFailureTest, ARebuildThatCannotMakeAnElementAnswersEFail) {
    std::set<HRESULT> answers;
    for (std::size_t n = 1;; ++n) {
        ZTesselWnd& control = Fresh();
        {
            const test::AllocationCountPaused paused;
            ASSERT_EQ(control.DisplayDifferences(file_.Get()), S_OK);
        }
        test::FailAllocation(n);
        const HRESULT hr = control.SerializeResultItems();
        test::StopFailingAllocations();
        if (!test::AllocationFailed()) break;
        answers.insert(hr);
    }
    EXPECT_TRUE(answers.contains(E_FAIL));
    EXPECT_TRUE(answers.contains(E_OUTOFMEMORY));
}

// A result loaded before the control has its window, as a host may load it
// before it activates the control: the window opens and shows it, or does
// not open and leaves the control as it was, result and merge result whole,
// for the next window.
TEST_F(AllocationFailureTest, EveryAllocationOfOpeningTheWindowOverALoadedResultMayFail) {
    steps_ = {
        {"close", CloseWindow},
        LoadStep(),
        {"open", OpenNewWindow},
    };
    TakeReference();
    for (std::size_t n = 1; RunsWithFailureAt(n, 2, 2); ++n) {
    }
}

// Closing the window over a result, with a decision taken in it: the window
// goes whatever runs out, and once memory is back the next window shows the
// result and the decision as if nothing had failed.
TEST_F(AllocationFailureTest, EveryAllocationOfClosingTheWindowOverAResultMayFail) {
    steps_ = {
        LoadStep(),
        {"select", SelectPort},
        {"decide",
         [this](ZTesselWnd& c) {
             BSTR name = objectName_.Get();
             return c.KeepWorkspaceObject(&name);
         }},
        {"close, then open once memory is back",
         [](ZTesselWnd& c) {
             c.view().CloseWindow();
             EXPECT_EQ(c.view().window(), nullptr);
             test::StopFailingAllocations();
             return OpenNewWindow(c);
         }},
    };
    TakeReference();
    for (std::size_t n = 1; RunsWithFailureAt(n, 4, 4); ++n) {
    }
}

// Letting a loaded result go needs no memory, which may be what ran out:
// clearing the control and releasing its merge result allocate nothing,
// whether the host or the items hold the objects last.
TEST_F(AllocationFailureTest, LettingAResultGoNeedsNoMemory) {
    for (const bool hostHoldsTheMergeResult : {false, true}) {
        SCOPED_TRACE(testing::Message() << "host holds the merge result: " << hostHoldsTheMergeResult);
        ZTesselWnd& control = Fresh();
        ComPtr<INodeMergeResult> result;
        {
            const test::AllocationCountPaused paused;
            ASSERT_EQ(control.DisplayDifferences(Bstr(TwoPortComponentFile()).Get()), S_OK);
            test::FindNode(*control.view().rootNode(), "Rp").Select();
            if (hostHoldsTheMergeResult) ASSERT_EQ(control.GetMergeResult(result.Put()), S_OK);
        }
        test::FailAllocation(1);
        EXPECT_EQ(control.Clear(), S_OK);
        result.Reset();
        test::StopFailingAllocations();
        EXPECT_FALSE(test::AllocationFailed());
        EXPECT_EQ(control.view().sourceTree()->GetNextItem(nullptr, TVGN_ROOT), nullptr);
    }
}

// A row the user opens with the keyboard while memory runs out: the message
// comes back answered (an exception must not unwind through the window
// system), and the row shows open in both trees or closed in both.
TEST_F(AllocationFailureTest, ARowTheUserOpensOpensInBothTreesOrInNeither) {
    const Bstr sample(std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml");
    // The sample with its equal elements: their rows stay closed, and the
    // rows below their children go in when one opens.
    const auto loaded = [this, &sample] {
        ZTesselWnd& control = Fresh();
        EXPECT_EQ(control.SetShowEqual(VARIANT_TRUE), S_OK);
        EXPECT_EQ(control.DisplayDifferences(sample.Get()), S_OK);
        TreeView& tree = *control.view().sourceTree();
        HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT);
        while (row != nullptr && ((tree.GetItemState(row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0 ||
                                  tree.GetNextItem(row, TVGN_CHILD) == nullptr)) {
            row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
        }
        EXPECT_NE(row, nullptr);
        tree.SelectCaret(row);
        return &tree;
    };
    TreeView* tree = loaded();
    const std::string closed = Snapshot(*control_.Get());
    tree->SendInput(WM_KEYDOWN, VK_RIGHT, 0);
    const std::string opened = Snapshot(*control_.Get());
    ASSERT_NE(opened, closed);
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        tree = loaded();
        test::FailAllocation(n);
        tree->SendInput(WM_KEYDOWN, VK_RIGHT, 0);
        test::StopFailingAllocations();
        const std::string snapshot = Snapshot(*control_.Get());
        if (!test::AllocationFailed()) {
            ASSERT_EQ(snapshot, opened);
            break;
        }
        ASSERT_TRUE(snapshot == closed || snapshot == opened) << snapshot;
        if (snapshot == closed) tree->SendInput(WM_KEYDOWN, VK_RIGHT, 0);
        ASSERT_EQ(Snapshot(*control_.Get()), opened);
    }
}

// Making the control and giving it its window: each either happens whole or
// not at all, and a control that could not open its window takes one later.
TEST(AllocationFailureOnCreationTest, AControlAndItsWindowAreMadeWholeOrNotAtAll) {
    const Bstr file(ComponentFile());
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        std::unique_ptr<HostWindow> window = HostWindow::Create();
        test::FailAllocation(n);
        ComPtr<ZTesselWnd> control = ZTesselWnd::Create();
        const bool opened = control && control->OpenWindow(std::move(window));
        test::StopFailingAllocations();
        if (!test::AllocationFailed()) {
            EXPECT_TRUE(opened);
            break;
        }
        if (!control) continue;
        if (!opened) {
            ASSERT_TRUE(control->OpenWindow(HostWindow::Create()));
        }
        ASSERT_EQ(control->DisplayDifferences(file.Get()), S_OK);
        EXPECT_NE(control->view().sourceTree()->GetNextItem(nullptr, TVGN_ROOT), nullptr);
    }
}

// A host's sink that counts the events it hears.
class ZCountingSink : public IDispatch {
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        ++heard;
        return S_OK;
    }

    static std::span<const ComInterfaceEntry<ZCountingSink>> Interfaces() {
        static const ComInterfaceEntry<ZCountingSink> entries[] = {
            InterfaceEntry<ZCountingSink, IDispatch>(DIID__ITesselWndEvents2),
            InterfaceEntry<ZCountingSink, IDispatch>(IID_IDispatch),
        };
        return entries;
    }

    int heard = 0;

protected:
    ZCountingSink() = default;
    ~ZCountingSink() = default;
};

// Advising, enumerating the connections and firing: each call fails or does
// its whole work, and a sink advised hears the event.
TEST(AllocationFailureOnEventsTest, ASinkIsAdvisedWholeOrNotAtAll) {
    const ComPtr<ZTesselWnd> control = ZTesselWnd::Create();
    ASSERT_TRUE(control);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID__ITesselWndEvents2, point.Put()), S_OK);
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        const ComPtr<ZCountingSink> sink = ComObject<ZCountingSink>::Create();
        ASSERT_TRUE(sink);
        test::FailAllocation(n);
        DWORD cookie = 0;
        const HRESULT advised = point->Advise(sink.Get(), &cookie);
        ComPtr<IEnumConnections> connections;
        const HRESULT enumerated = point->EnumConnections(connections.Put());
        control->FireLButtonDown();
        test::StopFailingAllocations();
        const test::AllocationCountPaused paused;
        // A sink the point has no room for answers as ATL's points answer.
        ASSERT_TRUE(advised == S_OK || advised == CONNECT_E_ADVISELIMIT) << std::hex << advised;
        ASSERT_TRUE(enumerated == S_OK || enumerated == E_OUTOFMEMORY) << std::hex << enumerated;
        EXPECT_EQ(sink->heard, advised == S_OK ? 1 : 0);
        if (enumerated == S_OK) {
            CONNECTDATA data[2] = {};
            ULONG fetched = 0;
            connections->Next(2, data, &fetched);
            EXPECT_EQ(fetched, advised == S_OK ? 1u : 0u);
            for (ULONG i = 0; i < fetched; ++i) {
                EXPECT_EQ(data[i].dwCookie, cookie);
                data[i].pUnk->Release();
            }
        }
        if (advised == S_OK) {
            EXPECT_EQ(point->Unadvise(cookie), S_OK);
        }
        if (!test::AllocationFailed()) break;
    }
}

}  // namespace
}  // namespace tessel
