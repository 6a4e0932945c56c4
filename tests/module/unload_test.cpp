// CATessel.dll as an idle host frees it: the registered control shown in
// Wine's AtlAxWin with the sample loaded, everything let go, then
// CoFreeUnusedLibrariesEx. The DLL is gone afterwards on the thread that
// showed it, which then ends, and loads again as new.
#include <gtest/gtest.h>

#include <string>

#include "com/guids.h"
#include "com/tessel_wnd_interface.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/windows/win32/handles_win32.h"
#include "support/atl_axwin.h"

#include <commctrl.h>

namespace tessel {
namespace {

bool DllLoaded() { return GetModuleHandleW(L"CATessel.dll") != nullptr; }

// What one showing of the control gave.
struct Showing {
    HRESULT created = E_FAIL;
    HRESULT loaded = E_FAIL;
    LRESULT sourceRows = 0;
    bool loadedWhileShown = false;
    bool loadedAfterFreeing = true;
};

// A host's session in the calling thread's apartment: the control in a
// container window, the sample loaded, the window and the control let go and
// the unused libraries freed at once.
Showing ShowAndLetGo() {
    Showing showing;
    const test::AtlAxGetControlFunction getControl = test::AtlAxGetControl();
    if (getControl == nullptr) return showing;
    {
        UniqueWindow container(CreateWindowExW(0, L"AtlAxWin", L"Calvara.Tessel.TesselWnd", WS_POPUP | WS_CLIPCHILDREN,
                                               0, 0, 601, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        ComPtr<IUnknown> unknown;
        if (!container || FAILED(getControl(container.get(), unknown.Put())) || !unknown) return showing;
        ComPtr<ITesselWnd7> control;
        showing.created = unknown.As(IID_ITesselWnd7, control);
        if (FAILED(showing.created)) return showing;
        const Bstr sample(std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml");
        showing.loaded = control->DisplayDifferences(sample.Get());
        ComPtr<IOleWindow> window;
        HWND controlWindow = nullptr;
        if (SUCCEEDED(unknown.As(IID_IOleWindow, window)) && SUCCEEDED(window->GetWindow(&controlWindow)))
            showing.sourceRows = SendMessageW(GetDlgItem(controlWindow, 201), TVM_GETCOUNT, 0, 0);
        showing.loadedWhileShown = DllLoaded();
    }
    CoFreeUnusedLibrariesEx(0, 0);
    showing.loadedAfterFreeing = DllLoaded();
    return showing;
}

void ExpectShownAndFreed(const Showing& showing) {
    EXPECT_EQ(showing.created, S_OK);
    EXPECT_EQ(showing.loaded, S_OK);
    EXPECT_GT(showing.sourceRows, 10);
    EXPECT_TRUE(showing.loadedWhileShown);
    EXPECT_FALSE(showing.loadedAfterFreeing) << "CoFreeUnusedLibrariesEx left CATessel.dll loaded";
}

TEST(UnloadTest, TheDllLoadsAgainAfterItWasShownAndFreed) {
    ASSERT_FALSE(DllLoaded());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ExpectShownAndFreed(ShowAndLetGo());
    }
}

DWORD WINAPI UiThread(void* parameter) {
    auto* showing = static_cast<Showing*>(parameter);
    if (FAILED(OleInitialize(nullptr))) return 1;
    *showing = ShowAndLetGo();
    OleUninitialize();
    return 0;
}

TEST(UnloadTest, ASecondUiThreadThatShowedTheControlEnds) {
    Showing showing;
    UniqueHandle thread(CreateThread(nullptr, 0, &UiThread, &showing, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.get(), 30000), WAIT_OBJECT_0) << "the thread did not end";
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, 0u);
    ExpectShownAndFreed(showing);
    EXPECT_FALSE(DllLoaded());
}

}  // namespace
}  // namespace tessel
