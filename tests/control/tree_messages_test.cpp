// What a load costs the real tree views in messages: under Wine every message
// that names a row searches all the rows for its handle, so the messages a
// load sends per row decide how it grows. Counted with a hook on the thread's
// sent messages, in the control's window in a visible frame.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>

#include "control/diff_view.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "tree/tree_rows.h"

namespace tessel {
namespace {

// The tree-view messages sent to either tree while it lives, by message.
class MessageCount {
public:
    MessageCount(HWND source, HWND change) {
        trees_[0] = source;
        trees_[1] = change;
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &MessageCount::Hook, nullptr, GetCurrentThreadId());
    }
    ~MessageCount() {
        if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    MessageCount(const MessageCount&) = delete;
    MessageCount& operator=(const MessageCount&) = delete;

    bool Hooked() const { return hook_ != nullptr; }
    int Of(UINT message) const {
        const auto found = counts_.find(message);
        return found == counts_.end() ? 0 : found->second;
    }
    int AllBut(UINT message) const {
        int total = 0;
        for (const auto& [sent, count] : counts_) total += sent == message ? 0 : count;
        return total;
    }
    std::string Text() const {
        std::string text;
        for (const auto& [sent, count] : counts_) text += " " + std::to_string(sent - TV_FIRST) + ":" + std::to_string(count);
        return text;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && current_ != nullptr) {
            const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if ((sent->hwnd == current_->trees_[0] || sent->hwnd == current_->trees_[1]) && sent->message >= TV_FIRST &&
                sent->message < TV_FIRST + 0x100)
                ++current_->counts_[sent->message];
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline MessageCount* current_ = nullptr;
    HWND trees_[2] = {};
    HHOOK hook_ = nullptr;
    std::map<UINT, int> counts_;
};

// Many added objects of two rows each, in one package: the objects show
// closed, the package levels above them open.
std::string ManyObjects(int count) {
    std::string body =
        "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
        "<CHANGED type=\"ELEMENTS\">";
    for (int i = 0; i < count; ++i) {
        body += "<ADDED type=\"CONSTANT-SPECIFICATION\" short-name=\"C" + std::to_string(i) +
                "\"><ADDED type=\"CATEGORY\"><NEW>b</NEW></ADDED></ADDED>";
    }
    return body + "</CHANGED></CHANGED></CHANGED></CHANGED>";
}

int RowsOf(const TreeView& tree) {
    int rows = 0;
    std::vector<HTREEITEM> stack{tree.GetNextItem(nullptr, TVGN_ROOT)};
    while (!stack.empty()) {
        const HTREEITEM row = stack.back();
        stack.pop_back();
        for (HTREEITEM n = row; n != nullptr; n = tree.GetNextItem(n, TVGN_NEXT)) {
            ++rows;
            if (HTREEITEM child = tree.GetNextItem(n, TVGN_CHILD)) stack.push_back(child);
        }
    }
    return rows;
}

// Every row goes in with one message that says all it shows; besides, a
// load sends a few messages for each row it opens and a fixed number more,
// whatever the rows: one message more for each row would show here.
TEST(TreeMessagesTest, ALoadSendsOneMessageForEachRowAndAFewForEachRowItOpens) {
    const std::unique_ptr<HostWindow> frame = HostWindow::CreateFrame("messages", 600, 400);
    ASSERT_NE(frame, nullptr);
    DiffView view;
    ASSERT_TRUE(view.OpenWindow(HostWindow::CreateChild(frame->Handle(), {0, 0, 600, 400})));
    view.developmentSession = true;
    constexpr int kObjects = 400;
    const std::string path = test::WriteScratchFile("tree-messages.xml", test::ResultDocument(ManyObjects(kObjects)));
    int inserts = 0;
    int others = 0;
    std::string counts;
    {
        MessageCount count(view.sourceTree()->Handle(), view.changeTree()->Handle());
        ASSERT_TRUE(count.Hooked());
        ASSERT_EQ(view.DisplayDifferences(path), S_OK);
        inserts = count.Of(TVM_INSERTITEMW);
        others = count.AllBut(TVM_INSERTITEMW);
        counts = count.Text();
    }
    SCOPED_TRACE("messages by number from TV_FIRST:" + counts);
    // The objects' rows with the rows below them, which show the objects'
    // expand buttons, and the four levels above them.
    const int rows = RowsOf(*view.sourceTree()) + RowsOf(*view.changeTree());
    EXPECT_EQ(rows, 2 * (2 * kObjects + 4));
    EXPECT_EQ(inserts, rows);
    // For each of the four open levels in each tree: the expansion with its
    // state before and after; and a fixed number for the emptied trees, the
    // first row at the top and the trees kept in step.
    EXPECT_LE(others, 3 * 4 * 2 + 40) << "messages besides the insertions";
}

}  // namespace
}  // namespace tessel
