// The control's core as the control object drives it: the selection's text
// on the clipboard.
#include <gtest/gtest.h>

#include "platform/windows/clipboard.h"
#include "support/clipboard_turn.h"
#include "support/tree_fixture.h"

namespace tessel {
namespace {

// Loads one small result, selects a row by name, copies, and compares the clipboard with the exact
// text. The result holds an added port, Pp, with one added child whose new value is /c. The third
// argument of Show switches between the two forms of the copied text.
const char* const kPort =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<ADDED type=\"P-PORT-PROTOTYPE\" short-name=\"Pp\"><ADDED type=\"PROVIDED-INTERFACE-TREF\"><NEW>/c</NEW></ADDED></ADDED>"
    "</CHANGED></CHANGED></CHANGED></CHANGED></CHANGED></CHANGED>";

class ClipboardCopyTest : public testing::Test {
protected:
    // Built before the tree and destroyed after it, so it spans the tree's whole life.
    test::ClipboardTurn turn_;
    test::TreeFixture tree_;
};

TEST_F(ClipboardCopyTest, OutsideADevelopmentSessionTheSelectedRowAlone) {
    tree_.Show(kPort);
    tree_.Node("Pp").Select();
    ASSERT_TRUE(tree_.view().CopySelectedTextToClipboard(true, true, true));
    EXPECT_EQ(ReadClipboardText(), "n.a.\tP-PORT-PROTOTYPE short-name: Pp\r\n");
}

TEST_F(ClipboardCopyTest, InADevelopmentSessionTheSelectedObjectWithItsContent) {
    tree_.Show(kPort, FilterFlags{}, true);
    tree_.Node("PROVIDED-INTERFACE-TREF").Select();
    ASSERT_TRUE(tree_.view().CopySelectedTextToClipboard(false, true, true));
    // The child row is selected, yet the text begins with its parent Pp; the child follows,
    // indented by one tab.
    EXPECT_EQ(ReadClipboardText(), "P-PORT-PROTOTYPE short-name: Pp\r\n\tPROVIDED-INTERFACE-TREF: /c\r\n");
}

TEST_F(ClipboardCopyTest, WithoutASelectionTheClipboardStaysAsItWas) {
    tree_.Show(kPort);
    // Written after Show, so the text read back at the end shows that the refused copy left the
    // clipboard alone.
    ASSERT_TRUE(SetClipboardText(*HostWindow::Create(), "before"));
    EXPECT_FALSE(tree_.view().CopySelectedTextToClipboard(true, true, true));
    EXPECT_EQ(ReadClipboardText(), "before");
}

}  // namespace
}  // namespace tessel
