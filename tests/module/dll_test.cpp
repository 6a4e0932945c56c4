// CATessel.dll as a host loads it: its four exports, the class objects they
// hand out and when the DLL may be unloaded. The DLL is loaded from the
// build's artefacts folder, so these are the real exports, not the module
// code linked into this program.
#include <gtest/gtest.h>

#include <string>

#include "com/guids.h"
#include "com/merge_result_interface.h"
#include "com/tessel_wnd_interface.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/system/process.h"
#include "platform/system/text.h"

namespace tessel {
namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using NoArgumentFunction = HRESULT(STDAPICALLTYPE*)();

// Loads the DLL anew for each test and frees it afterwards. The tests reach it only through the
// function pointers found here, never through a linked symbol.
class DllTest : public ::testing::Test {
protected:
    void SetUp() override { Load(TESSEL_ARTEFACTS_DIR); }
    // Kept apart from SetUp so that a derived fixture can load the copy in another folder. A
    // failed ASSERT leaves only this function, with the pointers after it still null.
    void Load(const char* folder) {
        const std::u16string path = Utf16FromUtf8(std::string(folder) + "/CATessel.dll");
        dll_ = LoadLibraryW(reinterpret_cast<LPCWSTR>(path.c_str()));
        ASSERT_NE(dll_, nullptr) << "CATessel.dll not found in " << folder;
        // The cast goes by way of void* because compilers warn about a direct cast between
        // unrelated function types.
        getClassObject_ = reinterpret_cast<GetClassObjectFunction>(reinterpret_cast<void*>(GetProcAddress(dll_, "DllGetClassObject")));
        canUnloadNow_ = reinterpret_cast<NoArgumentFunction>(reinterpret_cast<void*>(GetProcAddress(dll_, "DllCanUnloadNow")));
        ASSERT_NE(getClassObject_, nullptr);
        ASSERT_NE(canUnloadNow_, nullptr);
    }
    void TearDown() override {
        // Runs even if loading failed, hence the check for null. The tests hold their COM pointers
        // in local variables, which are released before this, while the DLL's code is still there
        // to run.
        if (dll_ != nullptr) FreeLibrary(dll_);
    }

    ComPtr<IClassFactory> ClassObject(REFCLSID clsid) {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(getClassObject_(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
        return factory;
    }

    // Lives as long as the fixture, so COM is set up before the DLL is loaded and until after it
    // is freed.
    ComApartment apartment_;
    HMODULE dll_ = nullptr;
    GetClassObjectFunction getClassObject_ = nullptr;
    NoArgumentFunction canUnloadNow_ = nullptr;
};

TEST_F(DllTest, ExportsTheFourEntryPointsByName) {
    // Looked up by plain name, so an export with a decorated name would not be found.
    for (const char* name : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"})
        EXPECT_NE(GetProcAddress(dll_, name), nullptr) << name;
}

TEST_F(DllTest, CarriesTheResourcesItsRegistrationNames) {
    const struct {
        const wchar_t* type;
        int id;
    } resources[] = {{L"TYPELIB", 1}, {L"REGISTRY", 104}, {L"REGISTRY", 105}, {L"XML_SCHEMA", 247}};
    for (const auto& resource : resources)
        EXPECT_NE(FindResourceW(dll_, MAKEINTRESOURCEW(resource.id), resource.type), nullptr) << resource.id;
    // The toolbox picture: 16 by 16 pixels in 16 colours.
    HANDLE picture = LoadImageW(dll_, MAKEINTRESOURCEW(103), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(picture, nullptr);
    BITMAP bitmap{};
    EXPECT_EQ(GetObjectW(picture, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
    // The picture can go before the checks, since GetObjectW has copied its measures into bitmap.
    DeleteObject(picture);
    EXPECT_EQ(bitmap.bmWidth, 16);
    EXPECT_EQ(bitmap.bmHeight, 16);
    EXPECT_EQ(bitmap.bmBitsPixel, 4);
}

TEST_F(DllTest, ServesTheControlAndTheMergeResultClassOnly) {
    // Starts as something other than null, so the check below shows that a refused request clears
    // the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject_(CLSID_TesselWnd2, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(getClassObject_(CLSID_TesselWnd, IID_IClassFactory, nullptr), E_POINTER);

    ComPtr<ITesselWnd7> control;
    ASSERT_EQ(ClassObject(CLSID_TesselWnd)->CreateInstance(nullptr, IID_ITesselWnd7, control.PutVoid()), S_OK);
    // Starts as false, so the true expected below has to come from the control.
    VARIANT_BOOL showChanges = 0;
    EXPECT_EQ(control->GetShowChanges(&showChanges), S_OK);
    EXPECT_EQ(showChanges, VARIANT_TRUE);
    ComPtr<INodeMergeResult> mergeResult;
    EXPECT_EQ(ClassObject(CLSID_NodeMergeResult)->CreateInstance(nullptr, IID_INodeMergeResult, mergeResult.PutVoid()),
              S_OK);
}

TEST_F(DllTest, TwoRequestsGiveTheSameFactory) {
    // Both pointers are held until the comparison is done, so equal addresses mean one factory and
    // not memory used a second time.
    EXPECT_EQ(ClassObject(CLSID_TesselWnd).Get(), ClassObject(CLSID_TesselWnd).Get());
}

TEST_F(DllTest, MayBeUnloadedOnlyOnceTheLastObjectIsReleased) {
    // Nothing has been created yet. The factories used below are temporaries, released at the end
    // of their statements, so only the two objects are left to hold the DLL.
    EXPECT_EQ(canUnloadNow_(), S_OK);
    ComPtr<IUnknown> control;
    ComPtr<IUnknown> mergeResult;
    ASSERT_EQ(ClassObject(CLSID_TesselWnd)->CreateInstance(nullptr, IID_IUnknown, control.PutVoid()), S_OK);
    ASSERT_EQ(ClassObject(CLSID_NodeMergeResult)->CreateInstance(nullptr, IID_IUnknown, mergeResult.PutVoid()), S_OK);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    control = {};
    // One object of the other class is still alive: objects of both classes have to count, not
    // only the control.
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    mergeResult = {};
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

// The copy beside a satellite module takes its texts from there.
class SatelliteTest : public DllTest {
protected:
    // Replaces the base's SetUp, so only this copy of the DLL is loaded; TearDown frees it as
    // usual.
    void SetUp() override { Load(TESSEL_SATELLITE_DIR); }
};

TEST_F(SatelliteTest, TheLoadErrorIsWordedAsTheSatelliteSays) {
    ComPtr<ITesselWnd> control;
    ASSERT_EQ(ClassObject(CLSID_TesselWnd)->CreateInstance(nullptr, IID_ITesselWnd, control.PutVoid()), S_OK);
    const Bstr name("Z:\\no\\such\\result.xml");
    // A failing HRESULT is negative. Only the failure is checked, not which code it is.
    EXPECT_LT(control->DisplayDifferences(name.Get()), 0);
    ComPtr<IErrorInfo> error;
    // COM keeps the error object for each thread, so it is fetched on the thread that made the
    // failing call. With none set the answer would be S_FALSE, which the ASSERT refuses.
    ASSERT_EQ(GetErrorInfo(0, error.Put()), S_OK);
    Bstr description;
    ASSERT_EQ(error->GetDescription(description.Put()), S_OK);
    // Searching backwards from 0 can match only at the start, so this tests the prefix. The digits
    // after "0x" are left open, and the text after them is looked for separately.
    EXPECT_EQ(Utf8FromBstr(description.Get()).rfind("Satellite: error 0x", 0), 0u)
        << Utf8FromBstr(description.Get());
    EXPECT_NE(Utf8FromBstr(description.Get()).find(" while reading Z:\\no\\such\\result.xml."), std::string::npos);
}

}  // namespace
}  // namespace tessel
