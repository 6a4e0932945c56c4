// The module object: the class table, the class objects it hands out and
// caches, and whether the module may be unloaded.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "com/guids.h"
#include "com/merge_result_interface.h"
#include "com/module_count.h"
#include "com/tessel_wnd_interface.h"
#include "module/tessel_module.h"
#include "platform/automation/com_ptr.h"

namespace tessel {
namespace {

// Each test runs between Start() and End() on the one instance the whole process shares. A test
// therefore has to give back every lock and reference it takes before the next one asks
// CanUnloadNow().
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override { module().Start(); }
    void TearDown() override { module().End(); }
    static TesselModule& module() { return TesselModule::Instance(); }

    // Uses EXPECT_EQ because ASSERT_EQ needs a function that returns void. After a failure the
    // pointer may be empty, although callers dereference it straight away.
    static ComPtr<IClassFactory> ClassObject(REFCLSID clsid) {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(module().GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
        return factory;
    }
};

// The index of each class is fixed here, not just its presence, so reordering the table fails this
// test.
TEST_F(ModuleTest, TheTableHoldsTheControlThenTheMergeResultClass) {
    const auto& classes = TesselModule::Classes();
    EXPECT_EQ(*classes[0].clsid, CLSID_TesselWnd);
    EXPECT_EQ(*classes[1].clsid, CLSID_NodeMergeResult);
}

TEST_F(ModuleTest, EachClassObjectCreatesItsClass) {
    ComPtr<ITesselWnd7> control;
    ASSERT_EQ(ClassObject(CLSID_TesselWnd)->CreateInstance(nullptr, IID_ITesselWnd7, control.PutVoid()), S_OK);
    // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the check passes only if the getter
    // wrote the value.
    VARIANT_BOOL showEqual = 1;
    EXPECT_EQ(control->GetShowEqual(&showEqual), S_OK);
    EXPECT_EQ(showEqual, VARIANT_FALSE);

    ComPtr<INodeMergeResult> mergeResult;
    ASSERT_EQ(ClassObject(CLSID_NodeMergeResult)->CreateInstance(nullptr, IID_INodeMergeResult, mergeResult.PutVoid()),
              S_OK);
    LONG children = -1;
    EXPECT_EQ(mergeResult->GetChildCount(&children), S_OK);
    EXPECT_EQ(children, 0);
}

TEST_F(ModuleTest, ClassesOutsideTheTableAreNotAvailable) {
    // The third entry is an interface's id: an IID has the same GUID type as a CLSID and is looked
    // up like any other.
    for (const CLSID* clsid : {&CLSID_TesselWnd2, &CLSID_TesselWnd7, &IID_ITesselWnd}) {
        // A non-null start value proves that a failing call clears the out parameter, as COM
        // requires.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(module().GetClassObject(*clsid, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ModuleTest, TheFactoryIsMadeOnceAndKept) {
    const ComPtr<IClassFactory> first = ClassObject(CLSID_TesselWnd);
    const ComPtr<IClassFactory> second = ClassObject(CLSID_TesselWnd);
    EXPECT_EQ(first.Get(), second.Get());
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(module().GetClassObject(CLSID_TesselWnd, IID_IUnknown, unknown.PutVoid()), S_OK);
    // COM identity is compared through IUnknown, so the factory pointer is converted first.
    EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(first.Get()));
    EXPECT_NE(ClassObject(CLSID_NodeMergeResult).Get(), first.Get());
}

TEST_F(ModuleTest, ThreadsAskingAtOnceGetOneFactory) {
    module().End();
    module().Start();
    // Each thread writes only its own slot and the vector is never resized meanwhile, so no lock
    // is needed.
    std::vector<IClassFactory*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < seen.size(); ++index) {
        threads.emplace_back([&seen, index] {
            ComPtr<IClassFactory> factory;
            // The slot keeps a bare address after the ComPtr releases its reference. Comparing
            // addresses later relies on the module's cache keeping the factory alive.
            if (module().GetClassObject(CLSID_NodeMergeResult, IID_IClassFactory, factory.PutVoid()) == S_OK)
                seen[index] = factory.Get();
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (IClassFactory* factory : seen) EXPECT_EQ(factory, seen.front());
    // Eight null slots would also be equal to each other, so success needs its own check.
    EXPECT_NE(seen.front(), nullptr);
}

TEST_F(ModuleTest, AFactoryAsksForAnInterfaceItHasNot) {
    void* out = reinterpret_cast<void*>(1);
    // ITesselWnd belongs to the control, not to the factory that makes it.
    EXPECT_EQ(module().GetClassObject(CLSID_TesselWnd, IID_ITesselWnd, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(module().GetClassObject(CLSID_TesselWnd, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ModuleTest, NothingIsServedBeforeTheStartOrAfterTheEnd) {
    // TearDown() calls End() again after this, so ending twice must be harmless.
    module().End();
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(module().GetClassObject(CLSID_TesselWnd, IID_IClassFactory, &out), E_UNEXPECTED);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ModuleTest, TheModuleStaysWhileAnObjectOrALockLives) {
    EXPECT_EQ(module().CanUnloadNow(), S_OK);
    ComPtr<IClassFactory> factory = ClassObject(CLSID_NodeMergeResult);
    // A class object the host holds keeps the module; the cache's own does not.
    EXPECT_EQ(module().CanUnloadNow(), S_FALSE);
    ComPtr<IUnknown> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    // With the factory released, only the created object still holds the module.
    factory = {};
    EXPECT_EQ(module().CanUnloadNow(), S_FALSE);
    object = {};
    EXPECT_EQ(module().CanUnloadNow(), S_OK);

    factory = ClassObject(CLSID_TesselWnd);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory = {};
    EXPECT_EQ(module().CanUnloadNow(), S_FALSE);
    // The lock outlives the pointer it was taken through, so another pointer to the class object
    // can undo it. The temporary is released at the end of this statement, before the check below.
    ClassObject(CLSID_TesselWnd)->LockServer(FALSE);
    EXPECT_EQ(module().CanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, AnAggregatingHostGetsTheInnerUnknownOnly) {
    const ComPtr<IClassFactory> factory = ClassObject(CLSID_TesselWnd);
    // Any object stands in for the outer one: a part only asks it for interfaces.
    const ComPtr<IClassFactory> outer = ClassObject(CLSID_NodeMergeResult);
    void* out = reinterpret_cast<void*>(1);
    // Under aggregation the first request must be for IUnknown, since the outer object needs the
    // inner one's own IUnknown to control it.
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_ITesselWnd, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    // Declared after the outer pointer and so destroyed before it.
    ComPtr<IUnknown> inner;
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, inner.PutVoid()), S_OK);
    EXPECT_NE(inner.Get(), nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITesselWnd, nullptr), E_POINTER);
}

}  // namespace
}  // namespace tessel
