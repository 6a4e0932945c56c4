// The object base: the module's count of live objects and locks, the class
// factory's creation, and objects as parts of an aggregate.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "com/com_object.h"
#include "com/module_count.h"
#include "platform/automation/com_ptr.h"

namespace tessel {
namespace {

// {0B3F6A51-5C2D-4E8B-9F17-3A6D2C4B8E01}
const IID kIidTestPart = {0x0B3F6A51, 0x5C2D, 0x4E8B, {0x9F, 0x17, 0x3A, 0x6D, 0x2C, 0x4B, 0x8E, 0x01}};
// {0B3F6A52-5C2D-4E8B-9F17-3A6D2C4B8E01}: answered by the test's outer object only.
const IID kIidOuterOnly = {0x0B3F6A52, 0x5C2D, 0x4E8B, {0x9F, 0x17, 0x3A, 0x6D, 0x2C, 0x4B, 0x8E, 0x01}};
// {0B3F6A53-5C2D-4E8B-9F17-3A6D2C4B8E01}: answered by nobody.
const IID kIidNobody = {0x0B3F6A53, 0x5C2D, 0x4E8B, {0x9F, 0x17, 0x3A, 0x6D, 0x2C, 0x4B, 0x8E, 0x01}};

// Checks ComObject with a small part, ZTestPart, created alone, aggregated and through
// CreateInstance. The tests watch two kinds of count: the module's objects and locks, which decide
// whether it can unload, and the references on a TestOuter, which stands for the aggregating
// container. The outer holds the part's inner unknown, while the part's other interfaces pass
// their reference counting and queries on to the outer. The module counts are shared by the whole
// program, so tests that expect exact numbers first check that nothing is left over.
struct ITestPart : IUnknown {
    STDMETHOD(Answer)(LONG* value) = 0;

protected:
    ~ITestPart() = default;
};

// Constructor arguments that make the construction throw.
constexpr LONG kThrowsBadAlloc = -1;
constexpr LONG kThrowsOther = -2;

class ZTestPart : public ITestPart {
public:
    STDMETHODIMP Answer(LONG* value) override {
        *value = answer_;
        return S_OK;
    }

    static std::span<const ComInterfaceEntry<ZTestPart>> Interfaces() {
        static const ComInterfaceEntry<ZTestPart> entries[] = {
            InterfaceEntry<ZTestPart, ITestPart>(kIidTestPart),
        };
        return entries;
    }

    // The module's count of live objects seen by the last destructor.
    static inline std::atomic<LONG> countInDestructor{-1};

protected:
    // A throw from here leaves the object unfinished, so ~ZTestPart does not run and
    // countInDestructor keeps its value.
    explicit ZTestPart(LONG answer) : answer_(answer) {
        if (answer == kThrowsBadAlloc) throw std::bad_alloc();
        if (answer == kThrowsOther) throw std::runtime_error("no part");
    }
    // Atomic because the threads of CountsHoldWhenThreadsChangeThemAtOnce destroy parts at the
    // same time.
    ~ZTestPart() { countInDestructor = ModuleObjectCount(); }

private:
    LONG answer_;
};

// A container that aggregates a part, as a host aggregates the control: it
// answers IID_IUnknown and kIidOuterOnly itself and hands every other
// interface to its part. It lives on the stack and only counts references.
class TestOuter final : public IUnknown {
public:
    TestOuter() = default;
    // The part counts on the outer by address, so a copy would not be the object it refers to.
    TestOuter(const TestOuter&) = delete;
    TestOuter& operator=(const TestOuter&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // IID_IUnknown must be answered here and not by the part: the aggregate has one identity,
        // the outer's.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidOuterOnly)) {
            *out = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        // There is no part until its creation has returned, nor after a Reset.
        if (!part) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return part->QueryInterface(iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Reaching zero destroys nothing; the object's lifetime is that of its scope.
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    // Starts at 1 for the test's own hold, so 1 means that nobody else refers to the outer.
    ULONG references = 1;
    ComPtr<IUnknown> part;  // the part's inner unknown
};

ComPtr<ITestPart> PartOf(IUnknown* object) {
    ComPtr<ITestPart> part;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A failed
    // query gives back a null pointer.
    EXPECT_EQ(object->QueryInterface(kIidTestPart, part.PutVoid()), S_OK);
    return part;
}

// One way to make a part that answers 7. Ways that do not aggregate ignore the outer.
struct Creation {
    const char* label;
    std::function<ComPtr<IUnknown>(TestOuter& outer)> create;
};

void PrintTo(const Creation& c, std::ostream* os) { *os << c.label; }

class ModuleCountTest : public testing::TestWithParam<Creation> {};

TEST_P(ModuleCountTest, AnObjectCountsUntilItIsDestroyed) {
    ASSERT_EQ(ModuleObjectCount(), 0) << "an object of an earlier test is left";
    ASSERT_TRUE(ModuleCanUnload());
    TestOuter outer;
    outer.part = GetParam().create(outer);
    ASSERT_TRUE(outer.part);
    EXPECT_EQ(ModuleObjectCount(), 1);
    EXPECT_FALSE(ModuleCanUnload());
    LONG answer = 0;
    // The pointer from PartOf is a temporary that lets go at the end of this statement, so the
    // Reset below drops the last reference.
    ASSERT_EQ(PartOf(outer.part.Get())->Answer(&answer), S_OK);
    EXPECT_EQ(answer, 7);

    outer.part.Reset();
    EXPECT_EQ(ModuleObjectCount(), 0);
    EXPECT_TRUE(ModuleCanUnload());
    // The count drops only once the object is gone as a whole.
    EXPECT_EQ(ZTestPart::countInDestructor, 1);
}

ComPtr<IUnknown> Instance(IUnknown* outer, REFIID iid) {
    IUnknown* out = nullptr;
    EXPECT_EQ(ComObject<ZTestPart>::CreateInstance(outer, iid, reinterpret_cast<void**>(&out), 7), S_OK);
    // CreateInstance already returned a counted reference; Attach takes it over without adding
    // another, which would keep the object alive.
    return ComPtr<IUnknown>::Attach(out);
}

INSTANTIATE_TEST_SUITE_P(
    Creations, ModuleCountTest,
    testing::Values(
        Creation{"alone",
                 [](TestOuter&) {
                     ComPtr<ZTestPart> object = ComObject<ZTestPart>::Create(7);
                     // Detach and Attach hand the one reference on without changing the count.
                     return ComPtr<IUnknown>::Attach(static_cast<ITestPart*>(object.Detach()));
                 }},
        Creation{"aggregated", [](TestOuter& outer) { return ComObject<ZTestPart>::CreateAggregated(&outer, 7); }},
        Creation{"by the factory, alone", [](TestOuter&) { return Instance(nullptr, kIidTestPart); }},
        Creation{"by the factory, aggregated", [](TestOuter& outer) { return Instance(&outer, IID_IUnknown); }}));

struct FactoryCase {
    const char* label;
    bool aggregated;
    const IID* iid;
    LONG argument;
    HRESULT answer;
};

void PrintTo(const FactoryCase& c, std::ostream* os) { *os << c.label; }

class FactoryTest : public testing::TestWithParam<FactoryCase> {};

TEST_P(FactoryTest, AnswersAndLeavesNoObjectOnFailure) {
    const FactoryCase& c = GetParam();
    const LONG before = ModuleObjectCount();
    TestOuter outer;
    // Starts as a non-null pointer, so the null check after a failure shows that CreateInstance
    // cleared it.
    void* out = &outer;
    EXPECT_EQ(ComObject<ZTestPart>::CreateInstance(c.aggregated ? &outer : nullptr, *c.iid, &out, c.argument),
              c.answer);
    // Making a part takes no reference on the outer.
    EXPECT_EQ(outer.references, 1u);
    if (FAILED(c.answer)) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(ModuleObjectCount(), before);
        return;
    }
    ASSERT_NE(out, nullptr);
    // This is the only reference, so the object must go with it. The cast holds for every
    // succeeding case, as each asks for IUnknown or an interface derived from it.
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(ModuleObjectCount(), before);
}

// An aggregated creation may ask only for IID_IUnknown, since the outer needs the inner unknown to
// own the part; kIidTestPart is refused there although the part has it. Exceptions become codes:
// std::bad_alloc gives E_OUTOFMEMORY, the runtime_error E_UNEXPECTED.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryTest,
    testing::Values(FactoryCase{"alone for an interface", false, &kIidTestPart, 7, S_OK},
                    FactoryCase{"alone for IUnknown", false, &IID_IUnknown, 7, S_OK},
                    FactoryCase{"alone for an interface it lacks", false, &kIidNobody, 7, E_NOINTERFACE},
                    FactoryCase{"aggregated for IUnknown", true, &IID_IUnknown, 7, S_OK},
                    FactoryCase{"aggregated for an interface", true, &kIidTestPart, 7, CLASS_E_NOAGGREGATION},
                    FactoryCase{"out of memory while constructed", false, &kIidTestPart, kThrowsBadAlloc,
                                E_OUTOFMEMORY},
                    FactoryCase{"aggregated, out of memory while constructed", true, &IID_IUnknown,
                                kThrowsBadAlloc, E_OUTOFMEMORY},
                    FactoryCase{"other exception while constructed", false, &kIidTestPart, kThrowsOther,
                                E_UNEXPECTED}));

TEST(FactoryTest, NullOutPointer) {
    EXPECT_EQ(ComObject<ZTestPart>::CreateInstance(nullptr, kIidTestPart, nullptr, 7), E_POINTER);
}

TEST(ModuleLockTest, LocksKeepTheModuleLoaded) {
    ASSERT_EQ(ModuleObjectCount(), 0) << "an object of an earlier test is left";
    ASSERT_EQ(ModuleLockCount(), 0);
    ModuleLock();
    ModuleLock();
    ModuleUnlock();
    // Locks are counted, not switched: two locks and one unlock leave one, which still blocks
    // unloading.
    EXPECT_EQ(ModuleLockCount(), 1);
    EXPECT_FALSE(ModuleCanUnload());
    ModuleUnlock();
    EXPECT_EQ(ModuleLockCount(), 0);
    EXPECT_TRUE(ModuleCanUnload());
}

TEST(ModuleLockTest, CountsHoldWhenThreadsChangeThemAtOnce) {
    // Compared with the starting values, so this test does not need the counts to begin at zero.
    const LONG objects = ModuleObjectCount();
    const LONG locks = ModuleLockCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 20000; ++i) {
                // The part is destroyed at the end of each pass. The argument runs from 0 up and
                // so never meets the negative values that make the constructor throw.
                const ComPtr<ZTestPart> object = ComObject<ZTestPart>::Create(i);
                ModuleLock();
                ModuleUnlock();
            }
        });
    }
    // The counts are final only after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ModuleObjectCount(), objects);
    EXPECT_EQ(ModuleLockCount(), locks);
}

class AggregationTest : public testing::Test {
protected:
    void SetUp() override {
        outer_.part = ComObject<ZTestPart>::CreateAggregated(&outer_, 7);
        ASSERT_TRUE(outer_.part);
    }

    TestOuter outer_;
};

TEST_F(AggregationTest, ThePartsInterfacesAnswerForTheOuter) {
    ComPtr<ITestPart> part;
    ASSERT_EQ(outer_.QueryInterface(kIidTestPart, part.PutVoid()), S_OK);
    // The test's own reference and the one held through part.
    EXPECT_EQ(outer_.references, 2u);

    ComPtr<IUnknown> identity;
    // Asked through the part's interface, the query goes to the outer, so a client cannot tell the
    // two objects apart.
    ASSERT_EQ(part->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer_));
    ComPtr<IUnknown> outerOnly;
    ASSERT_EQ(part->QueryInterface(kIidOuterOnly, outerOnly.PutVoid()), S_OK);
    EXPECT_EQ(outerOnly.Get(), static_cast<IUnknown*>(&outer_));
    // 1 of the test's own, plus part, identity and outerOnly.
    EXPECT_EQ(outer_.references, 4u);

    // AddRef and Release on the part's interface return the outer's count, as they are passed on
    // to it.
    EXPECT_EQ(part->AddRef(), 5u);
    EXPECT_EQ(part->Release(), 4u);
    identity.Reset();
    outerOnly.Reset();
    part.Reset();
    EXPECT_EQ(outer_.references, 1u);
    // The part lives on with no outside references, because outer_.part still holds its inner
    // unknown.
    EXPECT_EQ(ModuleObjectCount(), 1);
}

TEST_F(AggregationTest, TheInnerUnknownAnswersForItself) {
    IUnknown* inner = outer_.part.Get();
    ComPtr<IUnknown> again;
    ASSERT_EQ(inner->QueryInterface(IID_IUnknown, again.PutVoid()), S_OK);
    EXPECT_EQ(again.Get(), inner);
    // References on the inner unknown count for the part itself and leave the outer's count alone.
    EXPECT_EQ(outer_.references, 1u);
    again.Reset();

    ComPtr<ITestPart> part;
    ASSERT_EQ(inner->QueryInterface(kIidTestPart, part.PutVoid()), S_OK);
    // An interface obtained through the inner unknown still counts on the outer.
    EXPECT_EQ(outer_.references, 2u);
    LONG answer = 0;
    ASSERT_EQ(part->Answer(&answer), S_OK);
    EXPECT_EQ(answer, 7);
    part.Reset();

    void* none = inner;
    // The inner unknown knows only the part's interfaces and does not ask the outer, which would
    // have answered this one.
    EXPECT_EQ(inner->QueryInterface(kIidOuterOnly, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(inner->QueryInterface(kIidTestPart, nullptr), E_POINTER);
    EXPECT_EQ(outer_.references, 1u);

    // The outer's reference is the part's only one.
    inner->AddRef();
    EXPECT_EQ(inner->Release(), 1u);
    const LONG before = ModuleObjectCount();
    outer_.part.Reset();
    EXPECT_EQ(ModuleObjectCount(), before - 1);
}

}  // namespace
}  // namespace tessel
