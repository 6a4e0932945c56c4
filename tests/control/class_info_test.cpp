// The type and class information the objects hand out: IDispatch's type
// information of the control and of a merge-result object, and the control's
// IProvideClassInfo2, through which a container finds the events. On Windows
// they come from the type library in the module's resources; natively there
// is none, and the objects say so.
#include <gtest/gtest.h>

#include "com/guids.h"
#include "control/tessel_wnd.h"
#include "platform/automation/com_ptr.h"
#include "platform/system/process.h"
#include "platform/automation/type_library.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

#ifdef _WIN32
// Checks what QueryInterface, GetGUID, GetClassInfo and GetTypeInfo return, on success and on
// refusal. The fixture creates a control and asks it for IProvideClassInfo2 before the test body
// runs. The last two tests compare the returned pointers with those of ModuleTypeInfo, and
// kTypeLibrary picks the expected codes and counts, so the same assertions run on both platforms.
constexpr bool kTypeLibrary = true;
#else
constexpr bool kTypeLibrary = false;
#endif

class ClassInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control_);
        ASSERT_EQ(control_->QueryInterface(IID_IProvideClassInfo2, classInfo_.PutVoid()), S_OK);
    }

    // Declared first because members are destroyed in reverse order: classInfo_ and control_ give
    // up their references while the apartment still exists.
    ComApartment apartment_;
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
    ComPtr<IProvideClassInfo2> classInfo_;
};

TEST_F(ClassInfoTest, IsOneInterfaceOfTheControlUnderBothNames) {
    ComPtr<IProvideClassInfo> first;
    ASSERT_EQ(control_->QueryInterface(IID_IProvideClassInfo, first.PutVoid()), S_OK);
    // IProvideClassInfo2 derives from IProvideClassInfo, so the cast yields a pointer of the same
    // type to compare.
    EXPECT_EQ(static_cast<IProvideClassInfo*>(classInfo_.Get()), first.Get());
    ComPtr<IUnknown> identity;
    ASSERT_EQ(first->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    ComPtr<IUnknown> controlIdentity;
    ASSERT_EQ(control_->QueryInterface(IID_IUnknown, controlIdentity.PutVoid()), S_OK);
    // COM promises a stable pointer for IID_IUnknown alone, so the object's identity is compared
    // through it.
    EXPECT_EQ(identity.Get(), controlIdentity.Get());
}

TEST_F(ClassInfoTest, DefaultSourceIsTheDispinterfaceOfTheConnectionPoint) {
    GUID guid{};
    ASSERT_EQ(classInfo_->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
    EXPECT_TRUE(IsEqualGUID(guid, DIID__ITesselWndEvents2));

    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control_->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    // Looks up the very GUID that GetGUID returned, as a container would, so the announced events
    // must also be connectable.
    EXPECT_EQ(container->FindConnectionPoint(guid, point.Put()), S_OK);
}

TEST_F(ClassInfoTest, OtherGuidKindsAndNullPointersAreRefused) {
    // The accepted kind is 1; these are its two neighbours and the largest DWORD.
    for (const DWORD kind : {DWORD{0}, DWORD{2}, DWORD{0xFFFFFFFF}}) {
        // Preset to a known value, so that a write on the refused path would show.
        GUID guid = IID_IUnknown;
        EXPECT_EQ(classInfo_->GetGUID(kind, &guid), E_INVALIDARG) << kind;
        EXPECT_TRUE(IsEqualGUID(guid, IID_IUnknown)) << kind;
    }
    EXPECT_EQ(classInfo_->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr), E_POINTER);
    EXPECT_EQ(classInfo_->GetClassInfo(nullptr), E_POINTER);
}

TEST_F(ClassInfoTest, ClassInformationIsTheCoclassTesselWnd) {
    ITypeInfo* coclass = ModuleTypeInfo(CLSID_TesselWnd);
    ASSERT_EQ(coclass != nullptr, kTypeLibrary);
    // A non-null start value: where there is no type library, the comparison with the null coclass
    // passes only if GetClassInfo cleared the pointer despite returning E_NOTIMPL.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(classInfo_->GetClassInfo(&info), kTypeLibrary ? S_OK : E_NOTIMPL);
    EXPECT_EQ(info, coclass);
    // The caller's reference.
    if (info != nullptr) info->Release();
}

// Both objects: one type information, the interface's, at index 0 only.
TEST_F(ClassInfoTest, DispatchOffersTheTypeInformationOfTheMostDerivedInterface) {
    const ComPtr<ZNodeMergeResult> mergeResult = ZNodeMergeResult::Create();
    ASSERT_TRUE(mergeResult);
    struct Case {
        const char* name;
        IDispatch* object;
        const IID* iid;
    };
    const Case cases[] = {
        {"ZTesselWnd", static_cast<ITesselWnd7*>(control_.Get()), &IID_ITesselWnd7},
        {"ZNodeMergeResult", mergeResult.Get(), &IID_INodeMergeResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ITypeInfo* expected = ModuleTypeInfo(*c.iid);
        ASSERT_EQ(expected != nullptr, kTypeLibrary);
        // Neither expected count, so a call that succeeds without writing the count fails the
        // test.
        UINT count = 7;
        ASSERT_EQ(c.object->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, kTypeLibrary ? 1u : 0u);

        ComPtr<ITypeInfo> info;
        // With a count of 0 even index 0 is out of range, hence DISP_E_BADINDEX there and a null
        // pointer below.
        EXPECT_EQ(c.object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()), kTypeLibrary ? S_OK : DISP_E_BADINDEX);
        EXPECT_EQ(info.Get(), expected);
        ComPtr<ITypeInfo> other;
        EXPECT_EQ(c.object->GetTypeInfo(1, LOCALE_USER_DEFAULT, other.Put()), DISP_E_BADINDEX);
        EXPECT_EQ(other.Get(), nullptr);
    }
}

}  // namespace
}  // namespace tessel
