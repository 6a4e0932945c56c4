// tessel.exe's default: the control activated from its registered class in
// our own OLE container, so that every reviewed script runs against the
// real CATessel.dll, its tree views and its messages, and prints what it
// prints with the control made directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "cli/hosting/control_site.h"
#include "cli/script_cases.h"
#include "cli/script/script_host.h"
#include "cli/hosting/script_target.h"
#include "control/tessel_wnd.h"
#include "com/ole/ole_container.h"
#include "support/clipboard_turn.h"

namespace tessel {
namespace {

using test::ScriptCase;

class ActivatedScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(ActivatedScriptTest, PrintsTheReviewedOutput) {
    // Scripts read the clipboard back, which other test programs use too.
    const test::ClipboardTurn turn;
    const std::string base = test::ScriptsFolder() + "/" + GetParam().name;
    std::unique_ptr<cli::ControlSite> site;
    ASSERT_EQ(cli::CreateActivatedSite(cli::kControlProgId, cli::ScriptHost::kWindowWidth,
                                       cli::ScriptHost::kWindowHeight, site),
              S_OK);
    // The window is the DLL's, not one of this program's own copy of the control.
    const HMODULE dll = GetModuleHandleW(L"CATessel.dll");
    ASSERT_NE(dll, nullptr);
    EXPECT_EQ(reinterpret_cast<HMODULE>(GetWindowLongPtrW(site->Window(), GWLP_HINSTANCE)), dll);
    std::istringstream text(test::ReadTextFile(base + ".tscript"));
    std::ostringstream out;
    cli::ScriptHost host(test::ScriptsFolder(), out);
    ASSERT_TRUE(host.Start(cli::MakeWindowTarget(std::move(site))));
    EXPECT_EQ(host.Run(text), GetParam().exitCode);
    EXPECT_EQ(out.str(), test::ReadTextFile(base + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ActivatedScriptTest, testing::ValuesIn(test::kScriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture is of the DLL's window, at the size the container gave it.
TEST(ActivationTest, AScreenshotIsOfTheActivatedControlsWindow) {
    std::unique_ptr<cli::ControlSite> site;
    ASSERT_EQ(cli::CreateActivatedSite(cli::kControlProgId, 320, 240, site), S_OK);
    std::ostringstream out;
    cli::ScriptHost host(test::ScriptsFolder(), out);
    ASSERT_TRUE(host.Start(cli::MakeWindowTarget(std::move(site))));
    const std::string picture = std::string(TESSEL_BINARY_DIR) + "/activated-control.bmp";
    std::remove(picture.c_str());
    std::istringstream text("DisplayDifferences \"component.xml\"\nscreenshot \"" + picture + "\"\n");
    EXPECT_EQ(host.Run(text), 0);
    EXPECT_EQ(out.str(), "DisplayDifferences -> 0x00000000\n");
    const std::string bitmap = test::ReadTextFile(picture);
    ASSERT_GE(bitmap.size(), 26u);
    const auto at = [&bitmap](std::size_t offset) {
        return static_cast<int>(static_cast<unsigned char>(bitmap[offset])) |
               static_cast<int>(static_cast<unsigned char>(bitmap[offset + 1])) << 8;
    };
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
    EXPECT_EQ(at(18), 320);
    EXPECT_EQ(at(22), 240);
}

// The container with an object it did not create: the control's window in
// the frame at the frame's client area, with both trees, moved through the
// in-place object, and gone with the container.
TEST(ActivationTest, TheContainerHoldsAControlInPlaceAndLetsItGo) {
    ComPtr<ZTesselWnd> control = ZTesselWnd::Create();
    ASSERT_TRUE(control);
    std::unique_ptr<OleContainer> container;
    ASSERT_EQ(OleContainer::Create(static_cast<ITesselWnd7&>(*control.Get()), 300, 200, container), S_OK);
    HWND window = container->ObjectWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), container->FrameWindow());
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_NE(GetDlgItem(window, DiffView::kSourceTreeId), nullptr);
    EXPECT_NE(GetDlgItem(window, DiffView::kChangeTreeId), nullptr);

    EXPECT_EQ(container->Move({0, 0, 301, 150}), S_OK);
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 301);
    EXPECT_EQ(client.bottom, 150);

    HWND frame = container->FrameWindow();
    container.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(frame));
    // Only our reference is left.
    EXPECT_EQ(control->AddRef(), 2u);
    control->Release();
}

TEST(ActivationTest, AnUnknownProgIdFailsWithoutASite) {
    std::unique_ptr<cli::ControlSite> site;
    EXPECT_EQ(cli::CreateActivatedSite("Calvara.Tessel.NoSuchClass", 100, 100, site), CO_E_CLASSSTRING);
    EXPECT_FALSE(site);
}

}  // namespace
}  // namespace tessel
