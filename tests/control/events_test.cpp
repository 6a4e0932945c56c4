// The control's events: what the view's input fires to the sinks of the
// control's connection point, in which order, and a control that stays whole
// when a sink's handler calls back into it or lets go of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "com/guids.h"
#include "com/module_count.h"
#include "com/tessel_wnd_events.h"
#include "control/tessel_wnd.h"
#include "platform/automation/bstr.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel {
namespace {

// Feeds the control input, either by calling its DiffViewEvents methods or by sending mouse
// messages to its trees, and compares what the advised sinks append to one shared log. The fixture
// fetches the control's connection point before each test; Load adds a window and a small result
// for the tests that look at rows or selection. A sink writes its record before it runs its
// handler, so the log shows the order of delivery even when the handler clears, unadvises or
// releases. Tests that release the control reset both point_ and control_, then judge its end by
// the module's object count.
const char* const kPackage =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\"><ADDED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/>"
    "</CHANGED></CHANGED></CHANGED></CHANGED>";

std::string PackageFile() {
    // The static is set on the first call, so the file is written once and a handler that loads
    // again in the middle of an event reads the same path.
    static const std::string path = test::WriteScratchFile("events-package.xml", test::ResultDocument(kPackage));
    return path;
}

// One event as a sink received it.
struct Received {
    int sink;
    DISPID id;
    VARTYPE type;
    // Holds -1 when the argument is of another type.
    LONG value;         // of a VT_I4
    bool nullObject;    // a VT_DISPATCH without an object
    bool asAMethod;     // DISPATCH_METHOD with one argument and no result place

    // Compares all fields, so one EXPECT_EQ on the log checks sink, event, argument and form of
    // the call together.
    bool operator==(const Received&) const = default;
};

// GoogleTest finds this overload through the namespace of Received, so the two must stay together.
void PrintTo(const Received& r, std::ostream* os) {
    *os << "{sink " << r.sink << " id " << r.id << " vt " << r.type << " value " << r.value << "}";
}

// A host's sink, answering the events dispinterface.
class ZEventSink : public IDispatch {
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        const VARIANT& argument = params->rgvarg[0];
        // Recorded before the handler runs, so the record is there whatever the handler does to
        // the control. A button event with a null object is logged with value -1 and nullObject
        // true.
        log_->push_back({name_, id, argument.vt, argument.vt == VT_I4 ? argument.lVal : -1,
                         argument.vt == VT_DISPATCH && argument.pdispVal == nullptr,
                         flags == DISPATCH_METHOD && params->cArgs == 1 && params->cNamedArgs == 0 && result == nullptr});
        // The handler may unadvise this very sink. The reference in the fixture's sinks_ keeps the
        // object alive until the answer below has been read.
        if (handler) handler();
        return answer;
    }

    // Both identifiers lead to the same IDispatch, because a dispinterface is called through
    // IDispatch::Invoke and has no methods of its own in the vtable.
    static std::span<const ComInterfaceEntry<ZEventSink>> Interfaces() {
        static const ComInterfaceEntry<ZEventSink> entries[] = {
            InterfaceEntry<ZEventSink, IDispatch>(DIID__ITesselWndEvents2),
            InterfaceEntry<ZEventSink, IDispatch>(IID_IDispatch),
        };
        return entries;
    }

    // Empty by default; the sink then only records and answers.
    std::function<void()> handler;
    // What Invoke answers the control.
    HRESULT answer = S_OK;

protected:
    // The class leaves the IUnknown methods open, so sinks are made through
    // ComObject<ZEventSink>::Create. The protected constructor and destructor keep direct creation
    // and deletion out.
    ZEventSink(int name, std::vector<Received>* log) : name_(name), log_(log) {}
    ~ZEventSink() = default;

private:
    int name_;
    // Borrowed from the fixture and shared by its sinks, which gives one common order of calls.
    std::vector<Received>* log_;
};

class EventsTest : public testing::Test {
protected:
    // The container pointer ends with this method. After it the fixture refers to the control
    // through control_ and point_ alone, the two a handler has to reset to let go of it.
    void SetUp() override {
        ASSERT_TRUE(control_);
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(control_->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID__ITesselWndEvents2, point_.Put()), S_OK);
    }

    // Kept apart from SetUp because several tests need only the connection point, and the tests
    // with real input open a child window of a frame instead.
    void Load() {
        ASSERT_TRUE(control_->OpenWindow(HostWindow::Create()));
        const Bstr file(PackageFile());
        ASSERT_EQ(control_->DisplayDifferences(file.Get()), S_OK);
    }

    // A new sink, named by the number made before it, advised.
    ComPtr<ZEventSink> Advise(DWORD expectedCookie) {
        // Names count from 0 and cookies from 1, so the first Advise(1) makes sink 0. Names are
        // not used again: with two sinks made and cookie 1 freed, the next Advise(1) makes sink 2.
        ComPtr<ZEventSink> sink = ComObject<ZEventSink>::Create(static_cast<int>(sinks_.size()), &log_);
        // This reference outlives Unadvise and the control, so a sink called by mistake would
        // still log the call.
        sinks_.push_back(sink);
        DWORD cookie = 0;
        EXPECT_EQ(point_->Advise(sink.Get(), &cookie), S_OK);
        EXPECT_EQ(cookie, expectedCookie);
        return sink;
    }

    // A borrowed reference that goes through control_. A test whose handler resets control_ takes
    // it before firing and must not use it after the control has ended.
    DiffViewEvents& input() { return *control_.Get(); }

    bool HasRows() const { return control_->view().sourceTree()->GetNextItem(nullptr, TVGN_ROOT) != nullptr; }

    // Created before SetUp runs, which is why SetUp begins by checking it.
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
    ComPtr<IConnectionPoint> point_;
    std::vector<ComPtr<ZEventSink>> sinks_;
    std::vector<Received> log_;
};

// No result is loaded, since the argument is just the tree's number or a null object: the source
// tree gives 0, the change tree 1.
TEST_F(EventsTest, TheViewsInputFiresItsEventWithItsArgument) {
    const struct {
        const char* name;
        std::function<void(DiffViewEvents&)> input;
        Received expected;
    } cases[] = {
        {"context menu in the source tree", [](DiffViewEvents& e) { e.OnContextMenu(tid_Source); },
         {0, kDispidOnContextMenu2, VT_I4, 0, false, true}},
        {"context menu in the change tree", [](DiffViewEvents& e) { e.OnContextMenu(tid_Change); },
         {0, kDispidOnContextMenu2, VT_I4, 1, false, true}},
        {"button down", [](DiffViewEvents& e) { e.OnLButtonDown(); },
         {0, kDispidOnLButtonDown, VT_DISPATCH, -1, true, true}},
        {"double click", [](DiffViewEvents& e) { e.OnLButtonDblClick(); },
         {0, kDispidOnLButtonDblClick, VT_DISPATCH, -1, true, true}},
    };
    Advise(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same sink serves all the cases. Emptying the log lets the one-element comparison
        // also catch an event fired twice.
        log_.clear();
        c.input(input());
        EXPECT_EQ(log_, std::vector<Received>{c.expected});
    }
}

// Both values name neither tree. A sink is advised, so an empty log means the control itself
// dropped the input.
TEST_F(EventsTest, AContextMenuOfNoTreeFiresNothing) {
    Advise(1);
    input().OnContextMenu(tid_Unset);
    input().OnContextMenu(static_cast<TreeIdentifier>(2));
    EXPECT_TRUE(log_.empty());
}

// Covers both ways to have no listener: none advised yet, and one advised and then removed. The
// rows must survive the firing in either state.
TEST_F(EventsTest, NoSinkHearsNothing) {
    Load();
    input().OnLButtonDown();
    Advise(1);
    ASSERT_EQ(point_->Unadvise(1), S_OK);
    input().OnContextMenu(tid_Change);
    input().OnLButtonDblClick();
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(HasRows());
}

// Sinks 0 and 1 hear the first event through cookies 1 and 2. Sink 2 then takes the freed cookie
// 1, so the second event reaches it before sink 1, and the log reads 0, 1, 2, 1.
TEST_F(EventsTest, SinksHearInTheOrderOfTheirCookiesAndAFreedCookieIsTakenAgain) {
    Advise(1);
    Advise(2);
    input().OnLButtonDown();
    ASSERT_EQ(point_->Unadvise(1), S_OK);
    Advise(1);  // sink 2
    input().OnContextMenu(tid_Source);
    ASSERT_EQ(log_.size(), 4u);
    EXPECT_EQ((std::vector<int>{log_[0].sink, log_[1].sink, log_[2].sink, log_[3].sink}),
              (std::vector<int>{0, 1, 2, 1}));
}

TEST_F(EventsTest, TheOnePointIsForTheSecondEventsDispinterface) {
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control_->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
    const struct {
        const IID* iid;
        HRESULT expected;
    } cases[] = {
        {&DIID__ITesselWndEvents2, S_OK},
        {&DIID__ITesselWndEvents, CONNECT_E_NOCONNECTION},
        {&IID_ITesselWndEvents, CONNECT_E_NOCONNECTION},
        {&IID_ITesselWndEvents2, CONNECT_E_NOCONNECTION},
        {&IID_ITesselWnd, CONNECT_E_NOCONNECTION},
        {&IID_IDispatch, CONNECT_E_NOCONNECTION},
    };
    for (const auto& c : cases) {
        ComPtr<IConnectionPoint> found;
        EXPECT_EQ(container->FindConnectionPoint(*c.iid, found.Put()), c.expected);
        // A success must give the very point the fixture holds, not a new one, and a refusal must
        // leave the pointer null.
        EXPECT_EQ(found.Get(), c.expected == S_OK ? point_.Get() : nullptr);
    }
    // Starts as a value that the expected identifier differs from, so an output left unwritten is
    // noticed.
    IID iid = IID_NULL;
    EXPECT_EQ(point_->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, DIID__ITesselWndEvents2));
    // The container it answers is the control itself.
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point_->GetConnectionPointContainer(back.Put()), S_OK);
    ComPtr<IUnknown> fromPoint;
    ComPtr<IUnknown> fromControl;
    back->QueryInterface(IID_IUnknown, fromPoint.PutVoid());
    control_->QueryInterface(IID_IUnknown, fromControl.PutVoid());
    // COM promises a stable pointer only for IUnknown, so identity is compared there; other
    // interfaces of one object may have different addresses.
    EXPECT_EQ(fromPoint.Get(), fromControl.Get());
}

// Sink 0 removes cookie 2 while the event is on its way. Sink 1 must be passed over and sink 2
// still reached, which leaves the log at 0, 2.
TEST_F(EventsTest, ASinkUnadvisedByAnotherDuringAFiringIsNotCalled) {
    Advise(1)->handler = [this] { point_->Unadvise(2); };
    Advise(2);
    Advise(3);
    input().OnLButtonDblClick();
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[0].sink, 0);
    EXPECT_EQ(log_[1].sink, 2);
}

// What a sink's handler does to the control, and what the control shows after.
struct ReentryCase {
    const char* name;
    std::function<void(ZTesselWnd&)> handler;
    bool rowsAfter;
    // Tells a reload from an untouched result: after DisplayDifferences the rows are there again
    // but the selection is gone.
    bool selectedAfter;
};

void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class HandlerCallsTest : public EventsTest, public testing::WithParamInterface<ReentryCase> {};

// Sink 0 hears both events, so its handler runs twice and the second run meets what the first
// left, as when Clear is called on an emptied control. Two events for two sinks make the four
// records, so sink 1 is reached after each handler call.
TEST_P(HandlerCallsTest, TheControlStaysWhole) {
    Load();
    // Without a selection beforehand, selectedAfter could not tell a kept selection from a lost
    // one.
    control_->view().rootNode()->Select();
    ZTesselWnd& control = *control_.Get();
    // Captures a plain reference, since the control holds the sink: a counted pointer in the
    // handler would make the two keep each other alive.
    Advise(1)->handler = [&control] { GetParam().handler(control); };
    Advise(2);
    input().OnLButtonDown();
    input().OnContextMenu(tid_Change);
    EXPECT_EQ(log_.size(), 4u);
    EXPECT_EQ(HasRows(), GetParam().rowsAfter);
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a call that succeeds without
    // writing the result fails the check below.
    VARIANT_BOOL selected = 7;
    EXPECT_EQ(control_->HasSelectedItem(&selected), S_OK);
    EXPECT_EQ(selected, GetParam().selectedAfter ? VARIANT_TRUE : VARIANT_FALSE);
    // And it goes on as before.
    const Bstr file(PackageFile());
    EXPECT_EQ(control_->DisplayDifferences(file.Get()), S_OK);
    EXPECT_TRUE(HasRows());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HandlerCallsTest,
    testing::Values(
        ReentryCase{"Clear", [](ZTesselWnd& c) { c.Clear(); }, false, false},
        ReentryCase{"DisplayDifferences",
                    [](ZTesselWnd& c) {
                        const Bstr file(PackageFile());
                        c.DisplayDifferences(file.Get());
                    },
                    true, false},
        ReentryCase{"GetSelectedNodeInfo",
                    [](ZTesselWnd& c) {
                        Bstr name;
                        Bstr path;
                        c.GetSelectedNodeInfo(name.Put(), path.Put());
                    },
                    true, true},
        ReentryCase{"UpdateView", [](ZTesselWnd& c) { c.UpdateView(); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Real input through the view's trees and window, in a frame.
class InputEventsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        frame_ = HostWindow::CreateFrame("events test", 800, 300);
        // Skipping here leaves out the test body, but TearDown still runs.
        if (!frame_) GTEST_SKIP() << "no window can be created here (no display?)";
        ASSERT_TRUE(control_->OpenWindow(HostWindow::CreateChild(frame_->Handle(), {0, 0, 800, 300})));
        const Bstr file(PackageFile());
        ASSERT_EQ(control_->DisplayDifferences(file.Get()), S_OK);
    }
    // The control's window goes before the frame that parents it.
    void TearDown() override {
        // Needed because a derived class's members are destroyed before those of its base: left to
        // the destructors, frame_ would go first and control_ after it. Resetting again is
        // harmless when a handler has already done so.
        point_.Reset();
        control_.Reset();
    }

    TreeView& Tree(bool source) const { return source ? *control_->view().sourceTree() : *control_->view().changeTree(); }

    // Presses and releases a button in the middle of the first root item's label. A label at x 20
    // with width 60 is hit at x 50. It needs a loaded result, as there is no label without an
    // item.
    void Click(bool source, UINT down, UINT up) {
        TreeView& tree = Tree(source);
        const std::optional<WindowRect> label = tree.ItemRect(tree.GetNextItem(nullptr, TVGN_ROOT), true);
        ASSERT_TRUE(label.has_value());
        tree.PressAndRelease(down, up, POINT{label->x + label->width / 2, label->y + label->height / 2});
    }

    std::unique_ptr<HostWindow> frame_;
};

// Each gesture must give exactly one event, so the release of the button adds none. The double
// click is sent without a press before it, which is why no button-down event is expected there.
TEST_F(InputEventsTest, AClickInATreeFiresItsEvent) {
    const struct {
        bool source;
        UINT down;
        UINT up;
        Received expected;
    } cases[] = {
        {true, WM_RBUTTONDOWN, WM_RBUTTONUP, {0, kDispidOnContextMenu2, VT_I4, 0, false, true}},
        {false, WM_RBUTTONDOWN, WM_RBUTTONUP, {0, kDispidOnContextMenu2, VT_I4, 1, false, true}},
        {true, WM_LBUTTONDOWN, WM_LBUTTONUP, {0, kDispidOnLButtonDown, VT_DISPATCH, -1, true, true}},
        {false, WM_LBUTTONDBLCLK, WM_LBUTTONUP, {0, kDispidOnLButtonDblClick, VT_DISPATCH, -1, true, true}},
    };
    Advise(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.down);
        log_.clear();
        Click(c.source, c.down, c.up);
        EXPECT_EQ(log_, std::vector<Received>{c.expected});
    }
}

// The view is in the middle of the click when the sink empties it.
TEST_F(InputEventsTest, ASinkClearingTheControlFromAClickLeavesItWhole) {
    ZTesselWnd& control = *control_.Get();
    Advise(1)->handler = [&control] { control.Clear(); };
    Click(true, WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_FALSE(HasRows());
    // The handler would otherwise empty the control again on the next click. The reload below
    // gives that click a label to aim at.
    sinks_[0]->handler = nullptr;
    const Bstr file(PackageFile());
    ASSERT_EQ(control_->DisplayDifferences(file.Get()), S_OK);
    Click(false, WM_RBUTTONDOWN, WM_RBUTTONUP);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[1].id, kDispidOnContextMenu2);
}

// The host lets go of the control from inside a real click: the control
// ends only once the trees have handled the click through.
TEST_F(InputEventsTest, ASinkLettingGoOfTheControlDuringAClickEndsItAfterTheClick) {
    TreeView& tree = Tree(true);
    // Measured once for both passes. The second control gets the same file and the same rectangle
    // in the frame, so the point still lies on the label.
    const std::optional<WindowRect> label = tree.ItemRect(tree.GetNextItem(nullptr, TVGN_ROOT), true);
    ASSERT_TRUE(label.has_value());
    Advise(1)->handler = [this] {
        point_.Reset();
        control_.Reset();
    };
    // The first pass uses the control from SetUp. Its handler leaves control_ null, so the second
    // pass builds a new control and advises the same sink again, handler included.
    for (const UINT down : {UINT{WM_LBUTTONDOWN}, UINT{WM_RBUTTONDOWN}}) {
        SCOPED_TRACE(down);
        if (!control_) {
            control_ = ZTesselWnd::Create();
            ASSERT_TRUE(control_->OpenWindow(HostWindow::CreateChild(frame_->Handle(), {0, 0, 800, 300})));
            const Bstr file(PackageFile());
            ASSERT_EQ(control_->DisplayDifferences(file.Get()), S_OK);
            ComPtr<IConnectionPointContainer> container;
            ASSERT_EQ(control_->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
            ASSERT_EQ(container->FindConnectionPoint(DIID__ITesselWndEvents2, point_.Put()), S_OK);
            DWORD cookie = 0;
            ASSERT_EQ(point_->Advise(sinks_[0].Get(), &cookie), S_OK);
        }
        // Counted after any rebuilding. The sink stays held by sinks_, so the drop of one is the
        // control itself.
        const LONG objects = ModuleObjectCount();
        // The tree belongs to the control and is still inside PressAndRelease when the handler
        // drops the last references. The control therefore has to outlive the whole call, not just
        // the event.
        TreeView& clicked = Tree(true);
        clicked.PressAndRelease(down, down == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP,
                                POINT{label->x + label->width / 2, label->y + label->height / 2});
        EXPECT_FALSE(control_);
        EXPECT_EQ(ModuleObjectCount(), objects - 1);
    }
}

// Error information on the thread, as a failing host sink leaves it.
void SetSinkError() {
    ComPtr<ICreateErrorInfo> creator;
    ComPtr<IErrorInfo> info;
    // Gives up quietly if the object cannot be made; the thread's error information then stays as
    // it was.
    if (FAILED(CreateErrorInfo(creator.Put())) || FAILED(creator.As(IID_IErrorInfo, info))) return;
    const Bstr description("the sink failed");
    creator->SetDescription(description.Get());
    // The thread keeps its own reference, so the local pointers may end here.
    SetErrorInfo(0, info.Get());
}

// What the middle one of three sinks does when it hears an event.
struct SinkCase {
    const char* name;
    HRESULT answer;
    bool setsErrorInfo;
    bool unadvises;
    // The test then stops after the first event, with no control left to ask.
    bool releasesTheControl;
};

void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.name; }

class MisbehavingSinkTest : public EventsTest, public testing::WithParamInterface<SinkCase> {};

// The middle sink is chosen so that one sink is called before the trouble and one after it. All
// three must hear the first event, whatever sink 1 answers or does.
TEST_P(MisbehavingSinkTest, ChangesNothingForTheOtherSinks) {
    Load();
    const SinkCase& c = GetParam();
    Advise(1);
    const ComPtr<ZEventSink> middle = Advise(2);
    Advise(3);
    middle->answer = c.answer;
    middle->handler = [this, &c] {
        if (c.setsErrorInfo) SetSinkError();
        if (c.unadvises) point_->Unadvise(2);
        if (c.releasesTheControl) {
            point_.Reset();
            control_.Reset();
        }
    };
    const LONG objects = ModuleObjectCount();
    // Taken before the event, because input() goes through control_, which the handler may reset.
    DiffViewEvents& events = input();
    events.OnContextMenu(tid_Change);
    const std::vector<Received> heard = {{0, kDispidOnContextMenu2, VT_I4, 1, false, true},
                                         {1, kDispidOnContextMenu2, VT_I4, 1, false, true},
                                         {2, kDispidOnContextMenu2, VT_I4, 1, false, true}};
    EXPECT_EQ(log_, heard);
    if (c.releasesTheControl) {
        EXPECT_EQ(ModuleObjectCount(), objects - 1);
        return;
    }
    // The next event reaches the sinks as before, and the control answers.
    log_.clear();
    // The handler and the answer are still in place, so sink 1 misbehaves again unless it has
    // removed itself; in that case sinks 0 and 2 remain.
    events.OnLButtonDblClick();
    std::vector<int> sinks;
    for (const Received& r : log_) sinks.push_back(r.sink);
    const std::vector<int> stillAdvised = c.unadvises ? std::vector<int>{0, 2} : std::vector<int>{0, 1, 2};
    EXPECT_EQ(sinks, stillAdvised);
    VARIANT_BOOL shown = VARIANT_FALSE;
    // Only the success of the call matters here; the value is not checked.
    EXPECT_EQ(control_->GetShowChanges(&shown), S_OK);
    EXPECT_TRUE(HasRows());
}

// The last case joins a failing answer, error information and the release of the control in a
// single call.
INSTANTIATE_TEST_SUITE_P(
    Sinks, MisbehavingSinkTest,
    testing::Values(SinkCase{"Fails", E_FAIL, false, false, false},
                    SinkCase{"FailsWithErrorInfo", DISP_E_EXCEPTION, true, false, false},
                    SinkCase{"AnswersAnUnknownMember", DISP_E_MEMBERNOTFOUND, false, false, false},
                    SinkCase{"UnadvisesItselfAndFails", E_UNEXPECTED, false, true, false},
                    SinkCase{"LetsGoOfTheControlAndFails", E_FAIL, true, false, true}),
    [](const testing::TestParamInfo<SinkCase>& info) { return std::string(info.param.name); });

// Here the first sink lets go and the second still waits. Two records show that the firing went on
// to its end, and the object count shows that the control did not outlive it.
TEST_F(EventsTest, ASinkLettingGoOfTheLastReferenceEndsTheControlOnlyAfterTheFiring) {
    Load();
    DiffViewEvents& events = input();
    Advise(1)->handler = [this] {
        point_.Reset();
        control_.Reset();
    };
    Advise(2);
    const LONG objects = ModuleObjectCount();
    events.OnContextMenu(tid_Source);
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_EQ(ModuleObjectCount(), objects - 1);
}

}  // namespace
}  // namespace tessel
