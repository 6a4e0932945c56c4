// The registered control in an ActiveX container we did not write: Wine's
// atl.dll, through a window of class "AtlAxWin" named by the ProgID. The
// container creates, sites and activates the control in place; the control's
// window and its two trees fill the container, and a loaded result shows the
// rows that the viewer prints for it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "com/guids.h"
#include "com/tessel_wnd_interface.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/windows/win32/handles_win32.h"
#include "support/fixtures.h"
#include "support/window_places.h"

#include <commctrl.h>

namespace tessel {
namespace {

using test::PlaceInParent;
using test::Text;

using AtlAxWinInitFunction = BOOL(WINAPI*)();
using AtlAxGetControlFunction = HRESULT(WINAPI*)(HWND, IUnknown**);

// One shown row: its depth below the root and its label.
struct Row {
    int depth;
    std::string text;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.depth << " " << row.text; }

// The rows of one tree in a dump of `tessel view --dump`:
// "<row> <depth> <flags> <image> <fg> <bg> <text>" after "tree NAME ...".
std::vector<Row> DumpedRows(const std::string& tree) {
    std::ifstream file(test::FixturePath("sample.dump"), std::ios::binary);
    std::vector<Row> rows;
    bool inTree = false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("tree ", 0) == 0) {
            inTree = line.rfind("tree " + tree + " ", 0) == 0;
            continue;
        }
        if (!inTree) continue;
        std::istringstream fields(line);
        std::string row, flags, image, fg, bg;
        int depth = 0;
        fields >> row >> depth >> flags >> image >> fg >> bg;
        std::string text;
        std::getline(fields >> std::ws, text);
        rows.push_back({depth, text});
    }
    return rows;
}

std::string ItemText(HWND tree, HTREEITEM item) {
    wchar_t buffer[1024] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = buffer;
    query.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    char narrow[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, buffer, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// The rows a tree view shows (expanded, whether scrolled into view or not).
std::vector<Row> ShownRows(HWND tree) {
    std::vector<Row> rows;
    for (HTREEITEM item = Next(tree, nullptr, TVGN_ROOT); item != nullptr; item = Next(tree, item, TVGN_NEXTVISIBLE)) {
        int depth = 0;
        for (HTREEITEM parent = Next(tree, item, TVGN_PARENT); parent != nullptr; parent = Next(tree, parent, TVGN_PARENT))
            ++depth;
        rows.push_back({depth, ItemText(tree, item)});
    }
    return rows;
}

// atl.dll, loaded and initialised once for the process: the window class it
// registers stays as long as the process, so the library stays too.
AtlAxGetControlFunction AtlAxGetControl() {
    static const AtlAxGetControlFunction getControl = []() -> AtlAxGetControlFunction {
        HMODULE atl = LoadLibraryW(L"atl.dll");
        if (atl == nullptr) return nullptr;
        const auto init = reinterpret_cast<AtlAxWinInitFunction>(GetProcAddress(atl, "AtlAxWinInit"));
        if (init == nullptr || !init()) return nullptr;
        return reinterpret_cast<AtlAxGetControlFunction>(GetProcAddress(atl, "AtlAxGetControl"));
    }();
    return getControl;
}

class AtlHostTest : public testing::Test {
protected:
    void SetUp() override {
        const AtlAxGetControlFunction getControl = AtlAxGetControl();
        ASSERT_NE(getControl, nullptr) << "Wine's atl.dll does not load or initialise";
        // The container's window; hidden, as a shown top-level window costs
        // seconds to take away under Wine and the container activates its
        // control all the same.
        container_.reset(CreateWindowExW(0, L"AtlAxWin", L"Calvara.Tessel.TesselWnd", WS_POPUP | WS_CLIPCHILDREN, 0,
                                         0, 601, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        ASSERT_TRUE(container_);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(getControl(container_.get(), unknown.Put()), S_OK) << "no control in the container";
        ASSERT_TRUE(unknown);
        ASSERT_EQ(unknown.As(IID_ITesselWnd7, control_), S_OK);
        ComPtr<IUnknown> identity;
        ASSERT_EQ(control_.As(IID_IUnknown, identity), S_OK);
        EXPECT_EQ(identity.Get(), unknown.Get()) << "the container holds the control by its identity";
        ComPtr<IOleWindow> window;
        ASSERT_EQ(unknown.As(IID_IOleWindow, window), S_OK);
        ASSERT_EQ(window->GetWindow(&window_), S_OK);
    }

    // The container closes and releases the control with its window.
    void TearDown() override {
        control_.Reset();
        container_.reset();
    }

    UniqueWindow container_;
    ComPtr<ITesselWnd7> control_;
    HWND window_ = nullptr;
};

TEST_F(AtlHostTest, TheContainerActivatesTheControlInItsWindowWithBothTreesFillingIt) {
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(GetParent(window_), container_.get());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)) & 0x56000000u, 0x56000000u);
    EXPECT_EQ(Text(PlaceInParent(window_)), "0,0 601x400");
    const HWND source = GetDlgItem(window_, 201);
    const HWND change = GetDlgItem(window_, 202);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(Text(PlaceInParent(source)), "0,0 300x400");
    EXPECT_EQ(Text(PlaceInParent(change)), "300,0 301x400");

    // The container's new size reaches the control's window and its trees.
    ASSERT_TRUE(MoveWindow(container_.get(), 0, 0, 500, 300, TRUE));
    EXPECT_EQ(Text(PlaceInParent(window_)), "0,0 500x300");
    EXPECT_EQ(Text(PlaceInParent(change)), "250,0 250x300");
}

TEST_F(AtlHostTest, TheSampleShowsTheRowsTheViewerPrints) {
    const Bstr sample(std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml");
    ASSERT_EQ(control_->DisplayDifferences(sample.Get()), S_OK);
    const HWND source = GetDlgItem(window_, 201);
    const HWND change = GetDlgItem(window_, 202);
    const std::vector<Row> expectedSource = DumpedRows("source");
    ASSERT_GT(expectedSource.size(), 10u);
    EXPECT_EQ(ShownRows(source), expectedSource);
    EXPECT_EQ(ShownRows(change), DumpedRows("change"));
    EXPECT_EQ(SendMessageW(source, TVM_GETCOUNT, 0, 0), SendMessageW(change, TVM_GETCOUNT, 0, 0));
}

}  // namespace
}  // namespace tessel
