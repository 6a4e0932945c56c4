// The control's OLE entry points while memory runs out, called as a host
// calls them on a control that loaded its result before it had a window:
// activation, deactivation and closing each answer the host, which no
// exception reaches, and once memory is back the next window shows the
// result.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "control/failing_allocation.h"
#include "support/ole_test_site.h"

namespace tessel {
namespace {

int Occurrences(std::string_view text, std::string_view call) {
    int count = 0;
    for (std::size_t at = text.find(call); at != std::string_view::npos; at = text.find(call, at + call.size()))
        ++count;
    return count;
}

// The control in the test's site, with a result loaded before its window.
class OleAllocationFailureTest : public test::SitedControlTest {
protected:
    void SetUp() override {
        SitedControlTest::SetUp();
        Load();
    }

    void TearDown() override {
        test::StopFailingAllocations();
        SitedControlTest::TearDown();
    }
};

// Activation, then closing as a host ends an embedding, which deactivates
// the active control first (InPlaceDeactivate).
TEST_F(OleAllocationFailureTest, ActivationAndClosingAnswerTheHost) {
    ASSERT_EQ(Activate(), S_OK);
    const LRESULT rows = test::RowCount(ControlWindow(), DiffView::kSourceTreeId);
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
        EXPECT_EQ(test::RowCount(ControlWindow(), DiffView::kSourceTreeId), rows);
        EXPECT_EQ(test::RowCount(ControlWindow(), DiffView::kChangeTreeId), rows);
        ASSERT_EQ(inPlace_->InPlaceDeactivate(), S_OK);
        if (!test::AllocationFailed()) break;
    }
}

}  // namespace
}  // namespace tessel
