// Connection points: cookies and their slots, the references sinks are held
// by, the errors of Advise and Unadvise, both enumerators, and firing in
// slot order while handlers advise and unadvise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "com/com_object.h"
#include "com/connection_point.h"
#include "com/module_count.h"
#include "platform/automation/com_ptr.h"

namespace tessel {
namespace {

// Set to make the thread's next allocation run out of memory.
thread_local bool failNextAllocation = false;

}  // namespace
}  // namespace tessel

// The program's allocation, every form of it, so that a test can make one fail.
void* operator new(std::size_t size) {
    // The exchange clears the flag as it reads it, so one request makes one allocation fail and
    // later ones, such as those of the test framework, succeed again. A request for 0 bytes is
    // made for 1, because malloc(0) may answer null, which would here be taken for running out of
    // memory.
    if (std::exchange(tessel::failNextAllocation, false)) throw std::bad_alloc();
    if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}
// Goes through the single-object form, so the flag is looked at once per allocation and a failure
// is thrown from there.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // This form reports the same failure by a null pointer, since it is noexcept and a throw would
    // end the program.
    if (std::exchange(tessel::failNextAllocation, false)) return nullptr;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
// The replaced forms of new take their memory from malloc, so the matching deletes must give it
// back with free. A form left out here would pair the library's own delete with this malloc.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace tessel {
namespace {

// {7D1E52A0-4B3C-4F6D-8E21-9C0A5B7D3F11}: the test's events dispinterface.
const IID kIidTestEvents = {0x7D1E52A0, 0x4B3C, 0x4F6D, {0x8E, 0x21, 0x9C, 0x0A, 0x5B, 0x7D, 0x3F, 0x11}};
// {7D1E52A1-4B3C-4F6D-8E21-9C0A5B7D3F11}
const IID kIidOtherEvents = {0x7D1E52A1, 0x4B3C, 0x4F6D, {0x8E, 0x21, 0x9C, 0x0A, 0x5B, 0x7D, 0x3F, 0x11}};

class ZTestContainer : public SingleConnectionPointContainer {
public:
    static std::span<const ComInterfaceEntry<ZTestContainer>> Interfaces() {
        // Static, because the span returned points into the array and must stay valid after the
        // call.
        static const ComInterfaceEntry<ZTestContainer> entries[] = {
            InterfaceEntry<ZTestContainer, IConnectionPointContainer>(IID_IConnectionPointContainer),
        };
        return entries;
    }

protected:
    // The identifier given here is the one FindConnectionPoint must match and the one a sink is
    // asked for. The constructor is protected, so the tests get their containers from
    // ComObject<ZTestContainer>::Create.
    ZTestContainer() : SingleConnectionPointContainer(kIidTestEvents) {}
    ~ZTestContainer() = default;
};

// What one sink saw of one Invoke.
struct Invocation {
    int sink;
    DISPID id;
    VARTYPE type;
    // The argument's number, or -1 when the argument was no VT_I4.
    LONG value;
    bool asTheRulesSay;  // IID_NULL, the user locale, a method, no result places
};

// A dispatch object; a sink of the test's events when it answers them.
class ZTestSink : public IDispatch {
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override {
        const bool asTheRules = IsEqualIID(iid, IID_NULL) && lcid == LOCALE_USER_DEFAULT &&
                                flags == DISPATCH_METHOD && params != nullptr && params->cArgs == 1 &&
                                params->cNamedArgs == 0 && params->rgdispidNamedArgs == nullptr &&
                                result == nullptr && exception == nullptr && argError == nullptr;
        const VARIANT& argument = params->rgvarg[0];
        // Logged before the handler runs, so the log keeps the order of the calls even when a
        // handler changes the connections, and a sink that unadvises itself still shows up as
        // called.
        log_->push_back({name_, id, argument.vt, argument.vt == VT_I4 ? argument.lVal : -1, asTheRules});
        // A sink writing into its argument must not change the next one's.
        params->rgvarg[0].lVal = 99;
        // The handler may call back into the connection point that is firing; the reentry tests
        // below rest on this.
        if (handler) handler();
        // Failures of a sink are not the firing's concern.
        return E_FAIL;
    }

    static std::span<const ComInterfaceEntry<ZTestSink>> Interfaces() {
        // Both identifiers lead to the same IDispatch pointer, as a dispinterface is called
        // through IDispatch::Invoke. The second entry is what makes this object acceptable to
        // Advise.
        static const ComInterfaceEntry<ZTestSink> entries[] = {
            InterfaceEntry<ZTestSink, IDispatch>(IID_IDispatch),
            InterfaceEntry<ZTestSink, IDispatch>(kIidTestEvents),
        };
        return entries;
    }

    // Empty unless a test sets it, which it may do after the sink has been advised.
    std::function<void()> handler;

protected:
    ZTestSink(int name, std::vector<Invocation>* log) : name_(name), log_(log) {}
    ~ZTestSink() = default;

private:
    int name_;
    // Borrowed from the fixture and used in Invoke alone. The sink must not be fired at once the
    // log is gone, but it may be destroyed after it.
    std::vector<Invocation>* log_;
};

// An automation object that is no sink of the test's events.
class ZOtherObject : public IDispatch {
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    static std::span<const ComInterfaceEntry<ZOtherObject>> Interfaces() {
        // Answers IDispatch but not kIidTestEvents, so a point that checked for IDispatch instead
        // of its own events interface would wrongly accept this object.
        static const ComInterfaceEntry<ZOtherObject> entries[] = {
            InterfaceEntry<ZOtherObject, IDispatch>(IID_IDispatch),
            InterfaceEntry<ZOtherObject, IDispatch>(kIidOtherEvents),
        };
        return entries;
    }

protected:
    ZOtherObject() = default;
    ~ZOtherObject() = default;
};

// Release answers the count that is left, and the pair leaves that count as it was. The tests
// compare two such readings instead of expecting a fixed number, because the fixture holds
// references of its own.
ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// A VT_I4 owns nothing, so the result can be copied and dropped without VariantClear.
VARIANT Long(LONG value) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = value;
    return argument;
}

// The fixture keeps a reference to each sink it makes in sinks_, so a sink outlives its connection
// and its count can still be read after Unadvise. A sink's name is its index in sinks_.
class ConnectionPointTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // container_ and point_ unchecked.
        ASSERT_TRUE(container_);
        ASSERT_EQ(container_->FindConnectionPoint(kIidTestEvents, point_.Put()), S_OK);
    }

    // A new sink named by the number of sinks made before it.
    ComPtr<ZTestSink> MakeSink() {
        // The name is taken before the sink is stored, so names start at 0 while cookies start at
        // 1. With no slot reused, sink 2 has cookie 3.
        ComPtr<ZTestSink> sink = ComObject<ZTestSink>::Create(static_cast<int>(sinks_.size()), &log_);
        sinks_.push_back(sink);
        return sink;
    }

    DWORD Advise(const ComPtr<ZTestSink>& sink) {
        DWORD cookie = 0;
        EXPECT_EQ(point_->Advise(sink.Get(), &cookie), S_OK);
        return cookie;
    }

    std::vector<DWORD> Cookies() {
        ComPtr<IEnumConnections> connections;
        EXPECT_EQ(point_->EnumConnections(connections.Put()), S_OK);
        std::vector<DWORD> cookies;
        CONNECTDATA data{};
        // Asks for one connection at a time, which allows the null in place of a count. The loop
        // ends at the first answer other than S_OK, which is S_FALSE at the end of the list.
        while (connections->Next(1, &data, nullptr) == S_OK) {
            cookies.push_back(data.dwCookie);
            // Next hands out a counted reference. Without this Release a call of Cookies would
            // leave the sinks' counts too high.
            data.pUnk->Release();
        }
        return cookies;
    }

    std::vector<int> Called() const {
        std::vector<int> names;
        for (const Invocation& call : log_) names.push_back(call.sink);
        return names;
    }

    void Fire() { container_->connectionPoint().Fire(7, Long(5)); }

    ComPtr<ZTestContainer> container_ = ComObject<ZTestContainer>::Create();
    ComPtr<IConnectionPoint> point_;
    std::vector<ComPtr<ZTestSink>> sinks_;
    std::vector<Invocation> log_;
};

// The counts lie around the sizes 4, 8 and 16: 4 sinks fill the first slots, the 5th needs 8 of
// them, the 9th needs 16 and the 17th needs 32. A pass ends with no connections, so the next one
// expects its cookies to start at 1 again.
TEST_F(ConnectionPointTest, CookiesNumberTheSlotsAsTheyDoublePastFour) {
    for (const DWORD count : {1u, 4u, 5u, 8u, 9u, 17u}) {
        SCOPED_TRACE(count);
        std::vector<DWORD> advised;
        std::vector<DWORD> expected;
        for (DWORD i = 1; i <= count; ++i) {
            advised.push_back(Advise(MakeSink()));
            expected.push_back(i);
        }
        EXPECT_EQ(advised, expected);
        EXPECT_EQ(Cookies(), expected);
        for (const DWORD cookie : advised) EXPECT_EQ(point_->Unadvise(cookie), S_OK);
        EXPECT_TRUE(Cookies().empty());
    }
}

TEST_F(ConnectionPointTest, AnUnadvisedSlotIsTheNextOneFilled) {
    for (int i = 0; i < 5; ++i) Advise(MakeSink());
    // Cookie 4 is freed before cookie 2, yet 2 is expected to be handed out first, so slots are
    // not refilled in the order they were freed. With 1 to 5 taken again, the next sink gets 6.
    ASSERT_EQ(point_->Unadvise(4), S_OK);
    ASSERT_EQ(point_->Unadvise(2), S_OK);
    EXPECT_EQ(Cookies(), (std::vector<DWORD>{1, 3, 5}));
    EXPECT_EQ(Advise(MakeSink()), 2u);
    EXPECT_EQ(Advise(MakeSink()), 4u);
    EXPECT_EQ(Advise(MakeSink()), 6u);
}

TEST_F(ConnectionPointTest, ASinkIsHeldByOneReferenceWhileItIsAdvised) {
    const ComPtr<ZTestSink> sink = MakeSink();
    const ULONG before = References(sink.Get());
    const DWORD cookie = Advise(sink);
    EXPECT_EQ(References(sink.Get()), before + 1);
    EXPECT_EQ(point_->Unadvise(cookie), S_OK);
    EXPECT_EQ(References(sink.Get()), before);
    // Advised again and left so, because this time the reference has to be dropped by the end of
    // the connection point. Both point_ and container_ must go for that, since the point keeps its
    // container alive.
    Advise(sink);
    point_.Reset();
    container_.Reset();
    EXPECT_EQ(References(sink.Get()), before);
}

TEST_F(ConnectionPointTest, UnadviseOfACookieWithoutAConnectionFails) {
    const DWORD kept = Advise(MakeSink());
    const DWORD gone = Advise(MakeSink());
    ASSERT_EQ(point_->Unadvise(gone), S_OK);
    // The kept sink has cookie 1 and the gone one had 2. Tried are 0, which is no cookie, the
    // freed 2, the unused 3 and 4, then 5, which lies past the first four slots, and the largest
    // DWORD.
    for (const DWORD cookie : {DWORD{0}, gone, DWORD{3}, DWORD{4}, DWORD{5}, DWORD{0xFFFFFFFF}}) {
        SCOPED_TRACE(cookie);
        EXPECT_EQ(point_->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    }
    EXPECT_EQ(Cookies(), std::vector<DWORD>{kept});
}

TEST_F(ConnectionPointTest, ASinkWithoutTheEventsInterfaceCannotConnect) {
    const ComPtr<ZOtherObject> other = ComObject<ZOtherObject>::Create();
    const ULONG before = References(other.Get());
    // A value that is no answer, so that the 0 expected below must have been written by the
    // failing Advise.
    DWORD cookie = 0xBAD;
    EXPECT_EQ(point_->Advise(other.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(References(other.Get()), before);
    EXPECT_TRUE(Cookies().empty());

    cookie = 0xBAD;
    EXPECT_EQ(point_->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(cookie, 0u);
    // With no place for the cookie the sink could never be unadvised by its caller, so nothing may
    // be connected; the empty list below checks that.
    EXPECT_EQ(point_->Advise(MakeSink().Get(), nullptr), E_POINTER);
    EXPECT_TRUE(Cookies().empty());
}

TEST_F(ConnectionPointTest, ASinkThatCannotBeStoredIsRefusedAndTheOthersStay) {
    // Four sinks fill the first slots, so that the fifth makes the point allocate more.
    for (int i = 0; i < 4; ++i) Advise(MakeSink());
    // Made before the flag is set, as otherwise creating the sink would use up the failure meant
    // for Advise.
    const ComPtr<ZTestSink> fifth = MakeSink();
    const ULONG before = References(fifth.Get());
    DWORD cookie = 0xBAD;
    failNextAllocation = true;
    EXPECT_EQ(point_->Advise(fifth.Get(), &cookie), CONNECT_E_ADVISELIMIT);
    // Had Advise allocated nothing, the flag would still be set and would break some unrelated
    // allocation later.
    failNextAllocation = false;
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(References(fifth.Get()), before);
    EXPECT_EQ(Cookies(), (std::vector<DWORD>{1, 2, 3, 4}));
    Fire();
    EXPECT_EQ(Called(), (std::vector<int>{0, 1, 2, 3}));
    // The refusal left nothing behind: the same sink now gets the cookie it would have had, 5.
    EXPECT_EQ(Advise(fifth), 5u);
}

TEST_F(ConnectionPointTest, TheContainerFindsItsOnePointOnly) {
    const struct {
        const IID* iid;
        HRESULT expected;
    } cases[] = {
        {&kIidTestEvents, S_OK},
        {&kIidOtherEvents, CONNECT_E_NOCONNECTION},
        {&IID_IDispatch, CONNECT_E_NOCONNECTION},
        {&IID_IUnknown, CONNECT_E_NOCONNECTION},
    };
    // IDispatch and IUnknown are refused although the sinks answer both, because the search goes
    // by the events interface alone. A search that fails must leave a null pointer.
    for (const auto& c : cases) {
        ComPtr<IConnectionPoint> found;
        EXPECT_EQ(container_->FindConnectionPoint(*c.iid, found.Put()), c.expected);
        EXPECT_EQ(found.Get(), c.expected == S_OK ? point_.Get() : nullptr);
    }
    EXPECT_EQ(container_->FindConnectionPoint(kIidTestEvents, nullptr), E_POINTER);

    IID iid = IID_NULL;
    EXPECT_EQ(point_->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, kIidTestEvents));
    ComPtr<IConnectionPointContainer> back;
    EXPECT_EQ(point_->GetConnectionPointContainer(back.Put()), S_OK);
    // The cast picks the same base of the container that the point handed out, so equal addresses
    // mean the same object.
    EXPECT_EQ(back.Get(), static_cast<IConnectionPointContainer*>(container_.Get()));
}

TEST_F(ConnectionPointTest, ThePointKeepsItsContainerAlive) {
    const LONG objects = ModuleObjectCount();
    container_.Reset();
    // The count stays the same because point_ still holds the container. It falls once back and
    // point_ are released, and by just one, so the container and its point count as a single
    // object.
    EXPECT_EQ(ModuleObjectCount(), objects);
    ComPtr<IConnectionPointContainer> back;
    EXPECT_EQ(point_->GetConnectionPointContainer(back.Put()), S_OK);
    back.Reset();
    point_.Reset();
    EXPECT_EQ(ModuleObjectCount(), objects - 1);
}

TEST_F(ConnectionPointTest, EnumConnectionsHandsOutCountedSinksAndTheirCookies) {
    const ComPtr<ZTestSink> first = MakeSink();
    const ComPtr<ZTestSink> second = MakeSink();
    Advise(first);
    Advise(second);
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point_->EnumConnections(connections.Put()), S_OK);
    // The list is taken when it is asked for.
    Advise(MakeSink());

    // Read after the enumerator was made, so any references the enumerator holds are already in
    // the number and the one added below is Next's.
    const ULONG held = References(first.Get());
    CONNECTDATA data[3]{};
    ULONG fetched = 9;
    // Three are asked for and two are there, so the answer is S_FALSE with a count of 2. The sink
    // advised after the enumerator was made is missing from the list.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, 1u);
    EXPECT_EQ(data[1].dwCookie, 2u);
    EXPECT_EQ(References(first.Get()), held + 1);
    ComPtr<IDispatch> events;
    EXPECT_EQ(data[1].pUnk->QueryInterface(kIidTestEvents, events.PutVoid()), S_OK);
    EXPECT_EQ(events.Get(), static_cast<IDispatch*>(second.Get()));
    for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
    EXPECT_EQ(connections->Next(1, data, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    // A null count is allowed when one element is asked for, but not for two, since the caller
    // could not tell how many it got.
    EXPECT_EQ(connections->Next(2, data, nullptr), E_INVALIDARG);
    EXPECT_EQ(connections->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(connections->Reset(), S_OK);
    EXPECT_EQ(connections->Skip(1), S_OK);
    ComPtr<IEnumConnections> clone;
    ASSERT_EQ(connections->Clone(clone.Put()), S_OK);
    // One connection is left after the Skip(1) above, so skipping two answers S_FALSE and moves to
    // the end, where Next finds nothing. The clone has a position of its own and still gets cookie
    // 2.
    EXPECT_EQ(connections->Skip(2), S_FALSE);
    EXPECT_EQ(connections->Next(1, data, nullptr), S_FALSE);
    // The clone goes on from where its original was.
    ASSERT_EQ(clone->Next(1, data, nullptr), S_OK);
    EXPECT_EQ(data[0].dwCookie, 2u);
    data[0].pUnk->Release();
    EXPECT_EQ(clone->Skip(0), S_OK);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
}

TEST_F(ConnectionPointTest, EnumConnectionPointsHandsOutTheOnePoint) {
    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container_->EnumConnectionPoints(points.Put()), S_OK);
    IConnectionPoint* found[2]{};
    ULONG fetched = 0;
    EXPECT_EQ(points->Next(2, found, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(found[0], point_.Get());
    found[0]->Release();
    ComPtr<IEnumConnectionPoints> clone;
    ASSERT_EQ(points->Clone(clone.Put()), S_OK);
    // The clone was made when its original stood at the end, so it has nothing to give until it is
    // reset.
    EXPECT_EQ(clone->Next(1, found, nullptr), S_FALSE);
    EXPECT_EQ(clone->Reset(), S_OK);
    ASSERT_EQ(clone->Next(1, found, nullptr), S_OK);
    EXPECT_EQ(found[0], point_.Get());
    found[0]->Release();
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(points->QueryInterface(IID_IUnknown, unknown.PutVoid()), S_OK);
    EXPECT_EQ(points->QueryInterface(IID_IEnumConnections, unknown.PutVoid()), E_NOINTERFACE);
}

TEST_F(ConnectionPointTest, FiringCallsEverySinkInSlotOrderAsTheRulesSay) {
    for (int i = 0; i < 3; ++i) Advise(MakeSink());
    ASSERT_EQ(point_->Unadvise(1), S_OK);
    // Sinks 1 and 2 are still in slots 2 and 3, so the expected order 3, 1, 2 follows the slots
    // and not the age of the connections.
    Advise(MakeSink());  // sink 3, in slot 1
    Fire();
    EXPECT_EQ(Called(), (std::vector<int>{3, 1, 2}));
    for (const Invocation& call : log_) {
        EXPECT_EQ(call.id, 7);
        EXPECT_EQ(call.type, VT_I4);
        // ZTestSink::Invoke writes 99 into its argument, so a value shared between the calls would
        // show up here from the second sink on.
        EXPECT_EQ(call.value, 5);
        EXPECT_TRUE(call.asTheRulesSay);
    }
}

TEST_F(ConnectionPointTest, NoSinkNoCall) {
    const DWORD cookie = Advise(MakeSink());
    ASSERT_EQ(point_->Unadvise(cookie), S_OK);
    Fire();
    EXPECT_TRUE(log_.empty());
}

// What a handler does during a firing of sinks 0, 1 and 2 (cookies 1 to 3),
// and whom the firing calls.
struct ReentryCase {
    const char* name;
    // Gets the point as an argument of its own, because the handler may reset the fixture's point_
    // while it runs.
    std::function<void(ConnectionPointTest&, IConnectionPoint&)> handlerOfSink0;
    std::vector<int> called;
};

// Opens the fixture's protected members to the handlers below, which are lambdas outside the
// class. They may cast the ConnectionPointTest they get to this type because the test that runs
// them passes itself.
class FiringReentryTest : public ConnectionPointTest, public testing::WithParamInterface<int> {
public:
    ComPtr<ZTestContainer>& container() { return container_; }
    ComPtr<IConnectionPoint>& point() { return point_; }
    ComPtr<ZTestSink> NewSink() { return MakeSink(); }
};

// Sink 0 logs its call before its handler runs, so it is in each expected list. Cookies are one
// above the names: unadvising cookie 2 removes sink 1, which leaves 0 and 2.
const ReentryCase kReentryCases[] = {
    {"unadvises another", [](ConnectionPointTest&, IConnectionPoint& point) { point.Unadvise(2); }, {0, 2}},
    {"unadvises itself", [](ConnectionPointTest&, IConnectionPoint& point) { point.Unadvise(1); }, {0, 1, 2}},
    {"unadvises every sink",
     [](ConnectionPointTest&, IConnectionPoint& point) {
         // Cookie 1 belongs to the sink whose handler is running at this moment.
         for (DWORD cookie = 1; cookie <= 3; ++cookie) point.Unadvise(cookie);
     },
     {0}},
    // Sink 3 lands in slot 4, which the firing started with; the slots
    // double for the rest, which it did not.
    {"advises past the slots",
     [](ConnectionPointTest& test, IConnectionPoint& point) {
         auto& self = static_cast<FiringReentryTest&>(test);
         // Sinks 3 to 8 get cookies 4 to 9. Sink 3 is called in the same firing, and sinks 4 to 8
         // are not, though they are connected when it ends.
         for (int i = 0; i < 6; ++i) {
             DWORD cookie = 0;
             point.Advise(self.NewSink().Get(), &cookie);
         }
     },
     {0, 1, 2, 3}},
    {"takes the slot of one it unadvised",
     [](ConnectionPointTest& test, IConnectionPoint& point) {
         auto& self = static_cast<FiringReentryTest&>(test);
         // Frees slot 2 for the new sink 3 before the firing gets there, so the firing calls sink
         // 3 in the place of sink 1.
         point.Unadvise(2);
         DWORD cookie = 0;
         point.Advise(self.NewSink().Get(), &cookie);
     },
     {0, 3, 2}},
    {"lets go of the last reference to the container",
     [](ConnectionPointTest& test, IConnectionPoint&) {
         auto& self = static_cast<FiringReentryTest&>(test);
         // With both references gone the firing itself has to keep the container alive until it
         // has called sinks 1 and 2; otherwise it would go on in freed memory.
         self.point().Reset();
         self.container().Reset();
     },
     {0, 1, 2}},
};

TEST_P(FiringReentryTest, AHandlerChangesTheConnectionsOnlyAsTheRulesSay) {
    const ReentryCase& c = kReentryCases[GetParam()];
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) Advise(MakeSink());
    // A handler may let go of point_, so it is reached through a reference.
    IConnectionPoint& point = *point_.Get();
    ConnectionPoint& firing = container_->connectionPoint();
    // A handler that makes sinks may cause sinks_ to move its pointers, but the sink that is
    // running stays where it is, and so does its handler.
    sinks_[0]->handler = [this, &c, &point] { c.handlerOfSink0(*this, point); };
    // In the case that lets go of the container, point and firing refer to a destroyed object once
    // this returns, so the checks below read nothing but the log.
    firing.Fire(7, Long(5));
    EXPECT_EQ(Called(), c.called);
    for (const Invocation& call : log_) EXPECT_EQ(call.value, 5);
}

// Takes its range from the size of the table, so a new row becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Handlers, FiringReentryTest, testing::Range(0, static_cast<int>(std::size(kReentryCases))));

}  // namespace
}  // namespace tessel
