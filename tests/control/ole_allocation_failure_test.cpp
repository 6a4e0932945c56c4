// The control's OLE entry points while memory runs out, called as a host
// calls them on a control that loaded its result before it had a window:
// activation, deactivation and closing each answer the host, which no
// exception reaches, and once memory is back the next window shows the
// result.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "control/failing_allocation.h"
#include "control/tessel_wnd.h"
#include "platform/bstr.h"
#include "support/fixtures.h"
#include "support/ole_test_site.h"
#include "support/result_files.h"

#include <commctrl.h>

namespace tessel {
namespace {

LRESULT RowCount(HWND control, int treeId) { return SendMessageW(GetDlgItem(control, treeId), TVM_GETCOUNT, 0, 0); }

int Occurrences(std::string_view text, std::string_view call) {
    int count = 0;
    for (std::size_t at = text.find(call); at != std::string_view::npos; at = text.find(call, at + call.size()))
        ++count;
    return count;
}

class OleAllocationFailureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame_);
        ASSERT_TRUE(control_);
        ASSERT_EQ(control_.As(IID_IOleObject, object_), S_OK);
        ASSERT_EQ(control_.As(IID_IOleInPlaceObject, inPlace_), S_OK);
        ASSERT_EQ(object_->SetClientSite(&site_), S_OK);
        const std::string file =
            test::WriteScratchFile("ole-allocation-failure.xml", test::ResultDocument(test::kOnePortComponent));
        ASSERT_EQ(control_->DisplayDifferences(Bstr(file).Get()), S_OK);
    }

    void TearDown() override {
        test::StopFailingAllocations();
        inPlace_.Reset();
        object_.Reset();
        control_.Reset();
        EXPECT_EQ(site_.references, 1u);
    }

    HRESULT Activate() {
        return object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site_, 0, frame_.get(), &site_.position);
    }

    HWND ControlWindow() const {
        HWND window = nullptr;
        inPlace_->GetWindow(&window);
        return window;
    }

    UniqueWindow frame_ = test::SiteWindow();
    test::TestSite site_{frame_.get(), RECT{10, 20, 310, 220}};
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
    ComPtr<IOleObject> object_;
    ComPtr<IOleInPlaceObject> inPlace_;
};

// Closing an active control deactivates it first (InPlaceDeactivate).
TEST_F(OleAllocationFailureTest, ActivationAndClosingAnswerTheHost) {
    ASSERT_EQ(Activate(), S_OK);
    const LRESULT rows = RowCount(ControlWindow(), DiffView::kSourceTreeId);
    ASSERT_GT(rows, 3);
    ASSERT_EQ(inPlace_->InPlaceDeactivate(), S_OK);
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        site_.journal.clear();
        test::FailAllocation(n);
        const HRESULT activated = Activate();
        const HRESULT closed = object_->Close(OLECLOSE_NOSAVE);
        test::StopFailingAllocations();
        // A window that cannot be made fails the activation; the site hears
        // of its end either way, and the window is gone.
        EXPECT_TRUE(activated == S_OK || activated == E_FAIL) << std::hex << activated;
        EXPECT_EQ(closed, S_OK);
        EXPECT_EQ(Occurrences(site_.journal, "OnInPlaceActivate;"), 1) << site_.journal;
        EXPECT_EQ(Occurrences(site_.journal, "OnInPlaceDeactivate;"), 1) << site_.journal;
        EXPECT_EQ(ControlWindow(), nullptr);

        ASSERT_EQ(Activate(), S_OK);
        EXPECT_EQ(RowCount(ControlWindow(), DiffView::kSourceTreeId), rows);
        EXPECT_EQ(RowCount(ControlWindow(), DiffView::kChangeTreeId), rows);
        ASSERT_EQ(inPlace_->InPlaceDeactivate(), S_OK);
        if (!test::AllocationFailed()) break;
    }
}

}  // namespace
}  // namespace tessel
