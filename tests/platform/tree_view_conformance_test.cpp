// One suite for both tree views and the windows that host them: natively it
// runs against the in-memory view and host, under Wine against comctl32's
// SysTreeView32 in real windows. Where the two disagree, this is where it
// shows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/host_window.h"
#include "platform/windows/image_list.h"
#include "platform/windows/system_colours.h"
#include "platform/windows/tree_view.h"

#ifdef _WIN32
#include "platform/windows/win32/tree_view_win32.h"
#endif

namespace tessel {
namespace {

// Drives a TreeView inside a HostWindow and compares its answers with tables of expected values.
// Build and AddRows insert rows and note each handle under its name in rows_, so that a table can
// speak of rows by name; Name, Outline and VisibleRows turn what the view answers back into text.
// Recorder and HostRecorder log the callbacks in the order they come, and a test clears the log
// before the act it checks. Tests that rebuild the tree for each case empty the view and rows_
// together, since rows_ does not notice when a row is deleted. The last tests exercise HostWindow
// by itself.
constexpr int kViewId = 101;
// Rows per page in the scrolling tests, whatever the platform's item height.
constexpr int kPageRows = 10;
// The width the tests give a view, and what WS_BORDER takes on each side.
constexpr int kViewWidth = 200;
// A height counts it twice: with rows 16 pixels high, six full rows need 6 * 16 + 2 = 98 pixels.
constexpr int kBorder = 1;

// One OnItemExpanded call without its view. The defaulted comparison goes member by member, so
// comparing two vectors of these checks the order and the number of notifications as well as their
// content.
struct Expansion {
    HTREEITEM item;
    UINT action;
    bool operator==(const Expansion&) const = default;
};

// One question of a paint, as it was asked.
struct Draw {
    DWORD stage;
    int treeId;
    // Null at CDDS_PREPAINT, where the question is about the whole view and not about a row.
    HTREEITEM row;
    // Both colours are logged as 0 unless the stage is CDDS_ITEMPREPAINT.
    COLORREF textColour;
    COLORREF backgroundColour;
    bool operator==(const Draw&) const = default;
};

// The fixture hands its address to the view at creation, so it must outlive the view. Its logs
// grow until a test clears them, and they include what happens while a tree is being built.
class Recorder final : public TreeViewObserver {
public:
    void OnItemExpanded(TreeView& view, HTREEITEM item, UINT action) override { events.push_back({item, action}); }
    // The colours matter for rows only.
    LRESULT OnCustomDraw(TreeView& view, TreeCustomDraw& draw) override {
        // Zeroing the colours at the other stages gives them a fixed value, so an expected entry
        // can be written down without knowing what the view filled in.
        const bool row = draw.stage == CDDS_ITEMPREPAINT;
        draws.push_back({draw.stage, draw.treeId, draw.row, row ? draw.textColour : 0, row ? draw.backgroundColour : 0});
        // The answer to CDDS_PREPAINT decides whether the view goes on to ask about rows:
        // CDRF_NOTIFYITEMDRAW asks for those calls, CDRF_DODEFAULT does not. A question about a
        // row gets the default answer, which leaves the drawing to the view.
        return draw.stage == CDDS_PREPAINT ? prepaintAnswer : CDRF_DODEFAULT;
    }
    // Logs the message first and then decides its fate, so a message that is kept back appears in
    // inputs as well. Without the call to DefaultProcessing a key or a scroll message sent to the
    // view would have no effect.
    LRESULT OnInput(TreeView& view, UINT message, WPARAM wParam, LPARAM lParam) override {
        inputs.push_back(message);
        // Returning here ends the message's way: the view does not act on it, and the sender gets
        // 0.
        if (kept.contains(message)) return 0;
        return view.DefaultProcessing(message, wParam, lParam);
    }
    std::vector<Expansion> events;
    std::vector<Draw> draws;
    LRESULT prepaintAnswer = CDRF_DODEFAULT;
    std::vector<UINT> inputs;
    // Messages kept from the view's default processing.
    std::set<UINT> kept;
};

// What a host window hears of input to itself.
struct HostInput {
    // The parameters take part in the comparison too, unlike in Recorder, which logs just the
    // message number. The context-menu test needs them to show that a request arrives unchanged.
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const HostInput&) const = default;
};

// Lives on the stack of the test that uses it, so the test has to take it off the window again
// before it goes out of scope.
class HostRecorder final : public HostWindowObserver {
public:
    // Sizes are counted by HostWindowTest, which is an observer itself; here they do not matter.
    void OnSize() override {}
    void OnInput(UINT message, WPARAM wParam, LPARAM lParam) override { inputs.push_back({message, wParam, lParam}); }
    std::vector<HostInput> inputs;
};

// Writes position and size as in "10,20 150x98". Comparing the text instead of four numbers makes
// a failure show the whole rectangle at once.
std::string Text(const WindowRect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// An empty optional becomes "none", so a missing rectangle fails a comparison with a readable
// value instead of being dereferenced.
std::string Text(const std::optional<WindowRect>& rect) { return rect ? Text(*rect) : "none"; }

// googletest makes a new fixture object for each test, so a test starts with its own host, an
// empty view and an empty rows_.
class TreeViewTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = HostWindow::Create();
        // Skipping in SetUp keeps the test body from running, and a machine without a display
        // reports skipped tests rather than failures. A host without a view, on the other hand, is
        // a failure.
        if (!host_) GTEST_SKIP() << "no window can be created here (no display?)";
        view_ = TreeView::Create(*host_, kViewId, &recorder_);
        ASSERT_NE(view_, nullptr);
    }

    // Inserts rows from an outline such as "a(b(c) d) e": a name per row,
    // parentheses around the children. Item data is the row's 1-based order.
    void Build(std::string_view outline) {
        // The stack of open parents, with the top level at the bottom. For "a(b(c) d) e": a goes
        // in at its parenthesis and is pushed, b likewise, c goes in under b at the first closing
        // one, which pops b; d then lands under a, and e under the root.
        std::vector<HTREEITEM> parents{TVI_ROOT};
        HTREEITEM last = nullptr;
        std::string name;
        // Ends the current name and inserts it under the innermost open parent. Delimiters can
        // follow one another, as ")" and " " do in "b(c) d", so an empty name is passed over and
        // makes no row.
        auto flush = [&] {
            if (name.empty()) return;
            last = Insert(name, parents.back());
            name.clear();
        };
        for (char c : outline) {
            if (c == '(' || c == ')' || c == ' ') {
                flush();
                // The flush above has just set last to the row named before the parenthesis, which
                // is the parent of what follows. Pushing before flushing would hang the children
                // under an earlier row.
                if (c == '(') parents.push_back(last);
                if (c == ')') parents.pop_back();
            } else {
                name += c;
            }
        }
        // An outline may end in a name with no delimiter after it, as "a b" does; without this
        // flush its last row would be missing.
        flush();
    }

    // Inserts through the view and enters the handle in rows_. A name used twice keeps the newer
    // handle, so names have to be unique within a tree for Row to find each of its rows.
    HTREEITEM Insert(const std::string& name, HTREEITEM parent, HTREEITEM after = TVI_LAST) {
        HTREEITEM item = view_->InsertItem(name, parent, after);
        // A non-fatal check, because googletest's ASSERT macros return without a value and so
        // cannot stand in a function that returns one.
        EXPECT_NE(item, nullptr) << name;
        // The size is read before the name is entered, which is why 1 is added: the first row
        // after rows_ was cleared gets 1, the second 2.
        view_->SetItemData(item, static_cast<LPARAM>(rows_.size() + 1));
        // The entry stays when the row is deleted from the view. Row would then hand out a handle
        // that is no longer valid, so a test must not ask for a deleted row.
        rows_[name] = item;
        return item;
    }

    // Looks up a handle by name, with "-" standing for null as it does in the tables. An unknown
    // name fails the test at once, so that a typing error in a table does not pass for a null
    // handle.
    HTREEITEM Row(const std::string& name) const {
        if (name == "-") return nullptr;
        const auto found = rows_.find(name);
        if (found == rows_.end()) {
            ADD_FAILURE() << "no row " << name;
            return nullptr;
        }
        return found->second;
    }

    // The inverse of Row: null becomes "-", and other handles are read back through the view, so
    // that a failure prints names and not pointers.
    std::string Name(HTREEITEM item) const { return item == nullptr ? "-" : view_->GetItemText(item); }

    // The whole tree in the outline notation of Build.
    std::string Outline(HTREEITEM parent = TVI_ROOT) const {
        // Goes depth first along child and sibling links, which do not depend on what is expanded,
        // so collapsed rows appear too. A tree built from "a(b(c) d) e" gives the same string
        // back.
        std::string text;
        for (HTREEITEM child = view_->GetNextItem(parent, TVGN_CHILD); child != nullptr;
             child = view_->GetNextItem(child, TVGN_NEXT)) {
            if (!text.empty()) text += ' ';
            text += Name(child);
            // Asking for a first child before recursing keeps an empty pair of parentheses off
            // rows without children.
            if (view_->GetNextItem(child, TVGN_CHILD) != nullptr) text += '(' + Outline(child) + ')';
        }
        return text;
    }

    // Starts at the first top-level row and not at the first one on the page, so scrolling does
    // not change the result. Visible means here that no ancestor is collapsed: a page of ten rows
    // can still give thirteen names, as in the test of the focus.
    std::string VisibleRows() const {
        std::string text;
        for (HTREEITEM row = view_->GetNextItem(nullptr, TVGN_ROOT); row != nullptr;
             row = view_->GetNextItem(row, TVGN_NEXTVISIBLE)) {
            if (!text.empty()) text += ' ';
            text += Name(row);
        }
        return text;
    }

    // Walks down to the last row and then up by TVGN_PREVIOUSVISIBLE, putting each name in front.
    // The result is in top-down order and equals VisibleRows when the links of both directions
    // agree.
    std::string VisibleRowsBackwards() const {
        HTREEITEM row = view_->GetNextItem(nullptr, TVGN_ROOT);
        // row trails next by one step, so it holds the last row when next runs out. In an empty
        // tree it stays null and the text comes out empty.
        for (HTREEITEM next = row; next != nullptr; next = view_->GetNextItem(next, TVGN_NEXTVISIBLE)) row = next;
        std::string text;
        for (; row != nullptr; row = view_->GetNextItem(row, TVGN_PREVIOUSVISIBLE)) text = Name(row) + (text.empty() ? "" : " ") + text;
        return text;
    }

    bool Expanded(const std::string& name) const { return view_->GetItemState(Row(name), TVIS_EXPANDED) != 0; }
    HTREEITEM Caret() const { return view_->GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM FirstVisible() const { return view_->GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }

    // Makes the client area exactly the given number of rows high, so VisibleCount answers that
    // number as long as no horizontal bar takes space. Ten rows of 16 pixels give a height of 162.
    void UsePageOf(int rows) { view_->SetBounds(0, 0, kViewWidth, rows * view_->ItemHeight() + 2 * kBorder); }

    // A new view in a visible frame: only a shown window paints on Windows.
    void UseFrame() {
        // The view goes before the window that contains it: assigning host_ first would destroy
        // the old host while its view is still held here. Rows do not carry over, so this has to
        // run before a test inserts any.
        view_.reset();
        host_ = HostWindow::CreateFrame("conformance", kViewWidth, 300);
        ASSERT_NE(host_, nullptr);
        view_ = TreeView::Create(*host_, kViewId, &recorder_);
        ASSERT_NE(view_, nullptr);
    }

    // Top-level rows named prefix0, prefix1, ...
    void AddRows(const std::string& prefix, int count, HTREEITEM parent = TVI_ROOT) {
        // Numbers start at 0 and are appended to the prefix as it is: "c2." with a count of 3
        // gives c2.0, c2.1 and c2.2.
        for (int i = 0; i < count; ++i) Insert(prefix + std::to_string(i), parent);
    }

    // A point in client coordinates, with the row counted from the top of the page and not from
    // the top of the tree. Row 3 with rows of 16 pixels is at y = 56; scrolled down by 5, that
    // point lies on the ninth row.
    POINT RowCentre(int row) const {
        return POINT{40, static_cast<LONG>(row * view_->ItemHeight() + view_->ItemHeight() / 2)};
    }

    // Members are destroyed from the last to the first, so the view goes before its host, and both
    // go before the recorder. Moving the recorder below them would leave the view with a dangling
    // observer while it is torn down.
    Recorder recorder_;
    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<TreeView> view_;
    std::map<std::string, HTREEITEM> rows_;
};

// Also fixes how an empty view answers: it has an item height before there is any row, while its
// first row and its first visible row are both null.
TEST_F(TreeViewTest, CreatesTheViewWithItsId) {
    EXPECT_EQ(view_->Id(), kViewId);
    EXPECT_TRUE(view_->HasWindow());
    EXPECT_GT(view_->ItemHeight(), 0);
    EXPECT_EQ(view_->GetNextItem(nullptr, TVGN_ROOT), nullptr);
    EXPECT_EQ(FirstVisible(), nullptr);
}

// The bounds include the border, the row count does not: of 300 pixels 298 are left for rows, and
// at 16 pixels a row that is 18 whole ones. The division drops the row that is cut off.
TEST_F(TreeViewTest, CoversItsParentsClientAreaWithTheBorderInside) {
    EXPECT_EQ(Text(host_->ClientRect()), "0,0 400x300");
    EXPECT_EQ(Text(view_->Bounds()), "0,0 400x300");
    EXPECT_EQ(view_->VisibleCount(), (300 - 2 * kBorder) / view_->ItemHeight());
}

TEST_F(TreeViewTest, KeepsItsBoundsInTheParentsClientCoordinates) {
    struct Case {
        WindowRect set;
        const char* bounds;
        int visibleCount;
    };
    const int height = view_->ItemHeight();
    // The expected strings hold for rows 16 pixels high: 6 * 16 + 2 = 98 and 4 * 16 + 3 = 67. The
    // spare pixel in the second case adds no row, and a height of 30 leaves 28 pixels, one whole
    // row. A negative position is kept, a negative size becomes 0.
    const Case cases[] = {
        {{10, 20, 150, 6 * height + 2 * kBorder}, "10,20 150x98", 6},
        {{150, 0, 151, 4 * height + 2 * kBorder + 1}, "150,0 151x67", 4},
        {{-5, -7, 40, 30}, "-5,-7 40x30", 1},
        {{0, 0, 0, 0}, "0,0 0x0", 0},
        {{3, 4, -20, -1}, "3,4 0x0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounds);
        view_->SetBounds(c.set.x, c.set.y, c.set.width, c.set.height);
        EXPECT_EQ(Text(view_->Bounds()), c.bounds);
        EXPECT_EQ(view_->VisibleCount(), c.visibleCount);
    }
}

// comctl32 hides only a bar it showed itself, so one shown from outside
// stays with nothing to scroll, and the page is that much shorter.
TEST_F(TreeViewTest, AHorizontalBarShownFromOutsideStaysAndShortensThePage) {
    // Two rows more than the usual page, because the bar takes the space of two: twelve rows
    // become ten once it shows.
    UsePageOf(kPageRows + 2);
    ASSERT_EQ(view_->VisibleCount(), kPageRows + 2);
    view_->ShowScrollBar(SB_HORZ, true);
    EXPECT_EQ(view_->VisibleCount(), kPageRows);
    AddRows("r", 40);
    view_->ScrollTo(SB_VERT, 1000);
    // 40 rows in pages of ten leave 30 as the last position. With the two rows under the bar
    // counted in, it would be 28.
    EXPECT_EQ(view_->GetScrollPos(SB_VERT), 40 - kPageRows);
    view_->DeleteAllItems();
    EXPECT_EQ(view_->VisibleCount(), kPageRows);
    // A row too wide for the view needs the bar; once it goes, nothing does.
    const HTREEITEM wide = Insert(std::string(100, 'w'), TVI_ROOT);
    // The bar is there already, so a row that really needs it takes no more space.
    EXPECT_EQ(view_->VisibleCount(), kPageRows);
    // With the wide row gone nothing needs the bar, but it was ShowScrollBar that put it up, so
    // the page stays at ten.
    view_->DeleteItem(wide);
    EXPECT_EQ(view_->VisibleCount(), kPageRows);
    // What was shown from outside also has to be hidden from outside; both rows come back.
    view_->ShowScrollBar(SB_HORZ, false);
    EXPECT_EQ(view_->VisibleCount(), kPageRows + 2);
}

// The parent is asked before the paint and, if it wants, about each row
// that shows, top down, with the colours the row would have. Without focus
// a selected row has the window's colours too.
TEST_F(TreeViewTest, PaintingAsksTheParentAboutEveryRowThatShows) {
    UseFrame();
    const int height = view_->ItemHeight();
    // Five and a half rows: the sixth is cut by the lower edge but still shows, so it has to be
    // asked about too.
    view_->SetBounds(0, 0, kViewWidth, 5 * height + height / 2 + 2 * kBorder);
    AddRows("r", 12);
    // r4 is on the page in both cases that ask for rows, so both check the colours of a selected
    // row.
    view_->SetItemState(Row("r4"), TVIS_SELECTED, TVIS_SELECTED);
    struct Case {
        const char* name;
        LRESULT answer;
        int scrolled;
        std::vector<const char*> rows;
    };
    const Case cases[] = {
        {"rows asked for, the cut one too", CDRF_NOTIFYITEMDRAW, 0, {"r0", "r1", "r2", "r3", "r4", "r5"}},
        {"scrolled", CDRF_NOTIFYITEMDRAW, 3, {"r3", "r4", "r5", "r6", "r7", "r8"}},
        {"rows not asked for", CDRF_DODEFAULT, 0, {}},
    };
    // Read when the test runs, since the system's colours depend on the settings of the desktop.
    const COLORREF text = SystemColour(COLOR_WINDOWTEXT);
    const COLORREF background = SystemColour(COLOR_WINDOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->ScrollTo(SB_VERT, c.scrolled);
        recorder_.prepaintAnswer = c.answer;
        // Emptied after the scroll, so that questions from a paint the scroll itself brings about
        // are not counted.
        recorder_.draws.clear();
        view_->Invalidate(true);
        // The comparison below needs the paint to be over. On Windows invalidating just marks the
        // area, and the paint would otherwise come at some later time.
        view_->Update();
        // The question about the whole view comes first, with no row and with zero colours. When
        // the answer is CDRF_DODEFAULT, c.rows is empty and this entry has to be the only one.
        std::vector<Draw> expected{{CDDS_PREPAINT, kViewId, nullptr, 0, 0}};
        for (const char* row : c.rows) expected.push_back({CDDS_ITEMPREPAINT, kViewId, Row(row), text, background});
        EXPECT_EQ(recorder_.draws, expected);
    }
}

// The cases build a small tree step by step and compare its outline. In the mixed case a stands
// alone, b goes before it, c after a and d after b, which gives "b d a c". A row to insert after
// that has another parent counts as TVI_LAST.
TEST_F(TreeViewTest, InsertsWhereInsertAfterSays) {
    struct Insertion {
        const char* text;
        const char* parent;  // "-" for null, "ROOT" for TVI_ROOT, else a row
        const char* after;   // "FIRST", "LAST" or a row
    };
    struct Case {
        const char* name;
        std::vector<Insertion> insertions;
        const char* outline;
    };
    const Case cases[] = {
        {"TVI_LAST keeps insertion order", {{"a", "ROOT", "LAST"}, {"b", "ROOT", "LAST"}, {"c", "ROOT", "LAST"}}, "a b c"},
        {"TVI_FIRST goes before all", {{"a", "ROOT", "LAST"}, {"b", "ROOT", "FIRST"}, {"c", "ROOT", "FIRST"}}, "c b a"},
        {"after a row", {{"a", "ROOT", "LAST"}, {"b", "ROOT", "LAST"}, {"c", "ROOT", "a"}}, "a c b"},
        {"after the last row", {{"a", "ROOT", "LAST"}, {"b", "ROOT", "LAST"}, {"c", "ROOT", "b"}}, "a b c"},
        {"all kinds mixed",
         {{"a", "ROOT", "LAST"}, {"b", "ROOT", "FIRST"}, {"c", "ROOT", "a"}, {"d", "ROOT", "b"}},
         "b d a c"},
        {"a null parent is the top level", {{"a", "ROOT", "LAST"}, {"b", "-", "LAST"}, {"c", "-", "FIRST"}}, "c a b"},
        {"children in order under their parent",
         {{"x", "ROOT", "LAST"}, {"a", "x", "LAST"}, {"b", "x", "FIRST"}, {"c", "x", "b"}},
         "x(b c a)"},
        {"after a row of another parent appends",
         {{"x", "ROOT", "LAST"}, {"y", "ROOT", "LAST"}, {"a", "x", "LAST"}, {"b", "x", "LAST"}, {"c", "x", "y"}},
         "x(a b c) y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handles in rows_ die with the rows. Clearing it as well lets a later case use the
        // same names and starts the item data at 1 again.
        view_->DeleteAllItems();
        rows_.clear();
        for (const Insertion& insertion : c.insertions) {
            // Copied into strings so that == compares the text; on two const char pointers it
            // would compare addresses.
            const std::string parent = insertion.parent;
            const std::string after = insertion.after;
            // The special words are tested before Row is called, because Row would report them as
            // unknown names. A parent of "-" passes through Row and arrives as null.
            Insert(insertion.text, parent == "ROOT" ? TVI_ROOT : Row(parent),
                   after == "FIRST" ? TVI_FIRST : after == "LAST" ? TVI_LAST : Row(after));
        }
        EXPECT_EQ(Outline(), c.outline);
    }
}

// Fields left out of the designated initialisers keep their defaults. The rows last and first go
// in in that order, but TVI_FIRST puts the second of them in front.
TEST_F(TreeViewTest, InsertsARowWithItsItemDataImageAndState) {
    const HTREEITEM top = view_->InsertItemWith({.text = "top", .parent = TVI_ROOT, .data = 7});
    const HTREEITEM last =
        view_->InsertItemWith({.text = "last", .parent = top, .data = -3, .image = 5, .state = TVIS_BOLD});
    const HTREEITEM first = view_->InsertItemWith(
        {.text = "first", .parent = top, .after = TVI_FIRST, .data = 11, .state = TVIS_SELECTED | TVIS_BOLD});
    ASSERT_NE(top, nullptr);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(view_->GetItemData(top), 7);
    EXPECT_EQ(view_->GetItemData(last), -3);
    EXPECT_EQ(view_->GetItemData(first), 11);
    EXPECT_EQ(view_->GetNextItem(top, TVGN_CHILD), first);
    EXPECT_EQ(view_->GetNextItem(first, TVGN_NEXT), last);
    EXPECT_EQ(view_->GetItemImage(top), 0);
    EXPECT_EQ(view_->GetItemImage(last), 5);
    // TVIS_EXPANDED is part of the mask although no row sets it: having children must not make top
    // count as expanded.
    const UINT marks = TVIS_SELECTED | TVIS_BOLD | TVIS_EXPANDED;
    EXPECT_EQ(view_->GetItemState(top, marks), 0u);
    // The TVIS constants are plain int values; the braces make an unsigned one, so EXPECT_EQ does
    // not compare signed with unsigned.
    EXPECT_EQ(view_->GetItemState(last, marks), UINT{TVIS_BOLD});
    // The selected bit is a mark, not the caret.
    EXPECT_EQ(view_->GetItemState(first, marks), UINT{TVIS_SELECTED | TVIS_BOLD});
    EXPECT_EQ(Caret(), nullptr);
    // Otherwise a row as InsertItem makes it.
    EXPECT_EQ(view_->GetItemText(last), "last");
}

// a is open, b and e are closed, and this tells the codes apart: TVGN_CHILD of b is c, but
// TVGN_NEXTVISIBLE of b passes over the hidden c to d. The parent of a top-level row is null and
// not TVI_ROOT, while both null and TVI_ROOT have a as their first child.
TEST_F(TreeViewTest, AnswersEveryGetNextItemCode) {
    Build("a(b(c) d) e(f)");
    view_->Expand(Row("a"), TVE_EXPAND);
    struct Case {
        const char* from;  // "-" for null, "ROOT" for TVI_ROOT
        UINT code;
        const char* expected;
    };
    const Case cases[] = {
        {"-", TVGN_ROOT, "a"},          {"-", TVGN_CHILD, "a"},          {"ROOT", TVGN_CHILD, "a"},
        {"a", TVGN_CHILD, "b"},         {"b", TVGN_CHILD, "c"},          {"c", TVGN_CHILD, "-"},
        {"a", TVGN_NEXT, "e"},          {"e", TVGN_NEXT, "-"},           {"b", TVGN_NEXT, "d"},
        {"d", TVGN_PREVIOUS, "b"},      {"b", TVGN_PREVIOUS, "-"},       {"e", TVGN_PREVIOUS, "a"},
        {"c", TVGN_PARENT, "b"},        {"b", TVGN_PARENT, "a"},         {"a", TVGN_PARENT, "-"},
        {"-", TVGN_NEXT, "-"},          {"-", TVGN_CARET, "-"},          {"-", TVGN_FIRSTVISIBLE, "a"},
        {"a", TVGN_NEXTVISIBLE, "b"},   {"b", TVGN_NEXTVISIBLE, "d"},    {"d", TVGN_NEXTVISIBLE, "e"},
        {"e", TVGN_NEXTVISIBLE, "-"},   {"e", TVGN_PREVIOUSVISIBLE, "d"}, {"d", TVGN_PREVIOUSVISIBLE, "b"},
        {"b", TVGN_PREVIOUSVISIBLE, "a"}, {"a", TVGN_PREVIOUSVISIBLE, "-"},
    };
    for (const Case& c : cases) {
        const std::string from = c.from;
        SCOPED_TRACE(from + " code " + std::to_string(c.code));
        EXPECT_EQ(Name(view_->GetNextItem(from == "ROOT" ? TVI_ROOT : Row(from), c.code)), c.expected);
    }
}

// Return value, expanded bit and notification are checked apart, because they do not go together:
// expanding an open row returns true but notifies nobody. A toggle is reported as the expansion or
// collapse it turned into.
TEST_F(TreeViewTest, ExpandChangesStateAndNotifiesOnlyChanges) {
    // How a gets ready before the call. kExpandedByState sets the bit through SetItemState, and
    // the cases built on it show that Expand then treats the row as open.
    enum class Before { kCollapsed, kExpanded, kExpandedThenCollapsed, kExpandedByState, kExpandedChildrenDeleted };
    struct Case {
        const char* name;
        Before before;
        const char* row;
        UINT action;
        bool returns;
        bool expandedAfter;
        UINT notified;  // 0: no notification
    };
    // A row that lost its children while open keeps its expanded bit: both collapsing and
    // expanding it return false, leave the bit set and notify nobody.
    const Case cases[] = {
        {"expand a collapsed row", Before::kCollapsed, "a", TVE_EXPAND, true, true, TVE_EXPAND},
        {"expand an expanded row", Before::kExpanded, "a", TVE_EXPAND, true, true, 0},
        {"collapse an expanded row", Before::kExpanded, "a", TVE_COLLAPSE, true, false, TVE_COLLAPSE},
        {"collapse a collapsed row", Before::kCollapsed, "a", TVE_COLLAPSE, false, false, 0},
        {"toggle a collapsed row", Before::kCollapsed, "a", TVE_TOGGLE, true, true, TVE_EXPAND},
        {"toggle an expanded row", Before::kExpanded, "a", TVE_TOGGLE, true, false, TVE_COLLAPSE},
        // comctl32 itself stays silent here (TVIS_EXPANDEDONCE); the view does not.
        {"expand a row a second time", Before::kExpandedThenCollapsed, "a", TVE_EXPAND, true, true, TVE_EXPAND},
        {"expand a row inside a collapsed one", Before::kCollapsed, "b", TVE_EXPAND, true, true, TVE_EXPAND},
        {"expand a row without children", Before::kCollapsed, "d", TVE_EXPAND, false, false, 0},
        {"toggle a row without children", Before::kCollapsed, "d", TVE_TOGGLE, false, false, 0},
        {"collapse a row without children", Before::kCollapsed, "d", TVE_COLLAPSE, false, false, 0},
        {"expand a row expanded through its state", Before::kExpandedByState, "a", TVE_EXPAND, true, true, 0},
        {"collapse a row expanded through its state", Before::kExpandedByState, "a", TVE_COLLAPSE, true, false,
         TVE_COLLAPSE},
        {"collapse an expanded row that lost its children", Before::kExpandedChildrenDeleted, "a", TVE_COLLAPSE, false,
         true, 0},
        {"expand an expanded row that lost its children", Before::kExpandedChildrenDeleted, "a", TVE_EXPAND, false,
         true, 0},
        {"no action", Before::kCollapsed, "a", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->DeleteAllItems();
        rows_.clear();
        Build("a(b(c)) d");
        switch (c.before) {
            case Before::kCollapsed: break;
            case Before::kExpanded: view_->Expand(Row("a"), TVE_EXPAND); break;
            case Before::kExpandedThenCollapsed:
                view_->Expand(Row("a"), TVE_EXPAND);
                view_->Expand(Row("a"), TVE_COLLAPSE);
                break;
            case Before::kExpandedByState: view_->SetItemState(Row("a"), TVIS_EXPANDED, TVIS_EXPANDED); break;
            case Before::kExpandedChildrenDeleted:
                view_->Expand(Row("a"), TVE_EXPAND);
                // Deleting b takes c along, so a is left without children but still carries the
                // bit from the expansion before.
                view_->DeleteItem(Row("b"));
                break;
        }
        // The preparation may have expanded and collapsed rows itself; from here on just the call
        // under test is logged.
        recorder_.events.clear();
        HTREEITEM row = Row(c.row);
        EXPECT_EQ(view_->Expand(row, c.action), c.returns);
        EXPECT_EQ(view_->GetItemState(row, TVIS_EXPANDED) != 0, c.expandedAfter);
        std::vector<Expansion> expected;
        // With notified at 0 the expected list stays empty, so a superfluous notification fails
        // the case.
        if (c.notified != 0) expected.push_back({row, c.notified});
        EXPECT_EQ(recorder_.events, expected);
    }
}

// Expand leaves TVIS_EXPANDEDONCE behind, and the collapse that follows clears only TVIS_EXPANDED.
// For c, set through its state, it is the other way round: expanded, but without the mark of a
// first expansion.
TEST_F(TreeViewTest, MarksTheFirstExpansionOnly) {
    Build("a(b) c(d)");
    view_->Expand(Row("a"), TVE_EXPAND);
    view_->Expand(Row("a"), TVE_COLLAPSE);
    view_->SetItemState(Row("c"), TVIS_EXPANDED, TVIS_EXPANDED);
    EXPECT_EQ(view_->GetItemState(Row("a"), TVIS_EXPANDED | TVIS_EXPANDEDONCE), UINT{TVIS_EXPANDEDONCE});
    EXPECT_EQ(view_->GetItemState(Row("c"), TVIS_EXPANDED | TVIS_EXPANDEDONCE), UINT{TVIS_EXPANDED});
}

TEST_F(TreeViewTest, CollapseKeepsTheChildrensOwnState) {
    Build("a(b(c)) d");
    view_->Expand(Row("a"), TVE_EXPAND);
    view_->Expand(Row("b"), TVE_EXPAND);
    ASSERT_EQ(VisibleRows(), "a b c d");
    // Drops the notifications of the two expansions above. The final list then shows that
    // reopening a reports a alone, although c comes back into view with it.
    recorder_.events.clear();

    view_->Expand(Row("a"), TVE_COLLAPSE);
    EXPECT_EQ(VisibleRows(), "a d");
    EXPECT_TRUE(Expanded("b"));
    view_->Expand(Row("a"), TVE_EXPAND);
    EXPECT_EQ(VisibleRows(), "a b c d");
    EXPECT_EQ(recorder_.events, (std::vector<Expansion>{{Row("a"), TVE_COLLAPSE}, {Row("a"), TVE_EXPAND}}));
}

// Opening b below a closed a shows nothing new, but the bit is kept: in the last case a is opened
// after all the others, and the rows below it then appear at once.
TEST_F(TreeViewTest, ShowsTheRowsWhoseAncestorsAreAllExpanded) {
    struct Case {
        std::vector<const char*> expanded;
        const char* visible;
    };
    const Case cases[] = {
        {{}, "a f"},
        {{"a"}, "a b d f"},
        {{"a", "b"}, "a b c d f"},
        {{"b"}, "a f"},
        {{"a", "d", "f"}, "a b d e f g"},
        {{"f", "d", "b", "a"}, "a b c d e f g"},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const char* name : c.expanded) names += std::string(name) + ' ';
        SCOPED_TRACE("expanded: " + names);
        view_->DeleteAllItems();
        rows_.clear();
        Build("a(b(c) d(e)) f(g)");
        for (const char* name : c.expanded) view_->Expand(Row(name), TVE_EXPAND);
        EXPECT_EQ(VisibleRows(), c.visible);
        // The same rows have to come out when walked from the bottom up, which tests
        // TVGN_PREVIOUSVISIBLE against TVGN_NEXTVISIBLE.
        EXPECT_EQ(VisibleRowsBackwards(), c.visible);
        EXPECT_EQ(FirstVisible(), Row("a"));
    }
}

TEST_F(TreeViewTest, SetsStateBitsUnderTheMask) {
    Build("a b");
    constexpr UINT kShown = TVIS_SELECTED | TVIS_BOLD | TVIS_EXPANDED;
    struct Step {
        UINT state;
        UINT mask;
        UINT expected;
    };
    // The steps build on one another, all on b. The first passes TVIS_SELECTED outside the mask
    // and it is ignored; the fourth has an empty mask and changes nothing; the last clears two
    // bits and leaves bold. b has no children, yet accepts TVIS_EXPANDED as a plain bit.
    const Step steps[] = {
        {TVIS_SELECTED | TVIS_BOLD, TVIS_BOLD, TVIS_BOLD},
        {TVIS_SELECTED, TVIS_SELECTED, TVIS_BOLD | TVIS_SELECTED},
        {0, TVIS_BOLD, TVIS_SELECTED},
        {TVIS_BOLD, 0, TVIS_SELECTED},
        {TVIS_BOLD | TVIS_EXPANDED, TVIS_BOLD | TVIS_EXPANDED, TVIS_SELECTED | TVIS_BOLD | TVIS_EXPANDED},
        {0, TVIS_SELECTED | TVIS_EXPANDED, TVIS_BOLD},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("state " + std::to_string(step.state) + " mask " + std::to_string(step.mask));
        EXPECT_TRUE(view_->SetItemState(Row("b"), step.state, step.mask));
        EXPECT_EQ(view_->GetItemState(Row("b"), kShown), step.expected);
        // Reading with a narrower mask has to hide the other bits that are set.
        EXPECT_EQ(view_->GetItemState(Row("b"), TVIS_BOLD), step.expected & TVIS_BOLD);
        // Guards against a change that reaches the neighbouring row.
        EXPECT_EQ(view_->GetItemState(Row("a"), kShown), 0u);
        // The bit alone does not make a caret.
        EXPECT_EQ(Caret(), nullptr);
    }
}

// The caret and the selected bit move together when the caret goes to another row: the row it
// leaves loses the bit, the new one gets it.
TEST_F(TreeViewTest, CaretCarriesTheSelectedBit) {
    Build("a b c");
    EXPECT_TRUE(view_->SelectCaret(Row("b")));
    EXPECT_EQ(Caret(), Row("b"));
    EXPECT_EQ(view_->GetItemState(Row("b"), TVIS_SELECTED), UINT{TVIS_SELECTED});

    EXPECT_TRUE(view_->SelectCaret(Row("c")));
    EXPECT_EQ(Caret(), Row("c"));
    EXPECT_EQ(view_->GetItemState(Row("b"), TVIS_SELECTED), 0u);
    EXPECT_EQ(view_->GetItemState(Row("c"), TVIS_SELECTED), UINT{TVIS_SELECTED});

    EXPECT_TRUE(view_->SelectCaret(Row("c")));
    EXPECT_EQ(Caret(), Row("c"));
    // Choosing the caret row again leaves its state as it was set.
    EXPECT_TRUE(view_->SetItemState(Row("c"), 0, TVIS_SELECTED));
    // c is the caret already, so this is no move and does not set the bit again that was cleared
    // above. The move to b that follows does set it.
    view_->SelectCaret(Row("c"));
    EXPECT_EQ(view_->GetItemState(Row("c"), TVIS_SELECTED), 0u);
    EXPECT_TRUE(view_->SelectCaret(Row("b")));
    EXPECT_EQ(view_->GetItemState(Row("b"), TVIS_SELECTED), UINT{TVIS_SELECTED});

    // Null takes the caret away altogether, and the row that had it loses its selected bit.
    EXPECT_TRUE(view_->SelectCaret(nullptr));
    EXPECT_EQ(Caret(), nullptr);
    EXPECT_EQ(view_->GetItemState(Row("b"), TVIS_SELECTED), 0u);
}

TEST_F(TreeViewTest, SelectingAHiddenRowExpandsItsAncestorsInnermostFirst) {
    Build("a(b(c(d))) e");
    view_->Expand(Row("a"), TVE_EXPAND);
    // a was opened beforehand and must not be reported again. Only c and b are closed above d, and
    // c, the nearer one, comes first.
    recorder_.events.clear();

    EXPECT_TRUE(view_->SelectCaret(Row("d")));
    EXPECT_EQ(Caret(), Row("d"));
    EXPECT_EQ(VisibleRows(), "a b c d e");
    EXPECT_EQ(recorder_.events, (std::vector<Expansion>{{Row("c"), TVE_EXPAND}, {Row("b"), TVE_EXPAND}}));
}

// Selecting y opens p and x, so there is something to collapse. y would be hidden with the caret
// on it, so the caret goes up to p; x stays expanded below it.
TEST_F(TreeViewTest, CollapsingAnAncestorOfTheCaretMovesTheCaretToIt) {
    Build("p(x(y)) q");
    view_->SelectCaret(Row("y"));
    EXPECT_TRUE(view_->Expand(Row("p"), TVE_COLLAPSE));
    EXPECT_EQ(Caret(), Row("p"));
    EXPECT_EQ(view_->GetItemState(Row("p"), TVIS_SELECTED), UINT{TVIS_SELECTED});
    EXPECT_EQ(view_->GetItemState(Row("y"), TVIS_SELECTED), 0u);
    EXPECT_TRUE(Expanded("x"));
}

TEST_F(TreeViewTest, MovesTheCaretWhenItsRowIsDeleted) {
    struct Case {
        const char* outline;
        const char* caret;
        const char* deleted;
        const char* caretAfter;
    };
    // The choice is made from the deleted row and not from the caret: with the caret on y,
    // deleting its parent p gives q, the next sibling of p. The previous sibling comes last, which
    // is why z gives way to p and not to y.
    const Case cases[] = {
        {"p(x y z) q", "y", "y", "z"},  // the next sibling first
        {"p(x y z) q", "x", "x", "y"},
        {"p(x y z) q", "z", "z", "p"},  // then the parent
        {"p(x) q", "x", "x", "p"},
        {"p q", "p", "p", "q"},
        {"p q", "q", "q", "p"},         // then the previous sibling
        {"q", "q", "q", "-"},
        {"p(x y z) q", "y", "p", "q"},  // an ancestor of the caret
        {"p q(x(y))", "y", "q", "p"},
        {"p(x(y))", "y", "x", "p"},
        {"p(x y z) q", "z", "x", "z"},  // another row: the caret stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outline) + ": caret " + c.caret + ", deleting " + c.deleted);
        view_->DeleteAllItems();
        rows_.clear();
        Build(c.outline);
        view_->SelectCaret(Row(c.caret));
        EXPECT_TRUE(view_->DeleteItem(Row(c.deleted)));
        EXPECT_EQ(Name(Caret()), c.caretAfter);
        // Once the last row is gone there is no caret whose state could be read.
        if (Caret() != nullptr) {
            EXPECT_EQ(view_->GetItemState(Caret(), TVIS_SELECTED), UINT{TVIS_SELECTED});
        }
    }
}

TEST_F(TreeViewTest, DeletingARowTakesItsDescendantsAndLeavesTheRest) {
    Build("a(b(c d) e) f");
    // Read before the deletion, so that the comparison below does not depend on how Insert numbers
    // the rows.
    const LPARAM dataOfE = view_->GetItemData(Row("e"));
    EXPECT_TRUE(view_->DeleteItem(Row("b")));
    EXPECT_EQ(Outline(), "a(e) f");
    EXPECT_EQ(view_->GetNextItem(Row("a"), TVGN_CHILD), Row("e"));
    EXPECT_EQ(view_->GetNextItem(Row("e"), TVGN_PREVIOUS), nullptr);
    EXPECT_EQ(view_->GetItemText(Row("e")), "e");
    EXPECT_EQ(view_->GetItemData(Row("e")), dataOfE);
    EXPECT_EQ(view_->GetNextItem(Row("f"), TVGN_PREVIOUS), Row("a"));

    // Inserting after a deletion has to leave the surviving rows alone: f must still answer to its
    // old handle.
    Insert("g", Row("a"), TVI_FIRST);
    EXPECT_EQ(Outline(), "a(g e) f");
    EXPECT_EQ(view_->GetItemText(Row("f")), "f");
}

// The comparison records its calls for the test that sorts.
struct SortCall {
    // The two compared values are the item data of the rows, not their handles; caller is the
    // value given to SortChildren.
    LPARAM first;
    LPARAM second;
    LPARAM caller;
};
// Outside the fixture, because CompareTens is a free function and has no other place to log to. It
// keeps its entries from one sort to the next until a test clears it.
std::vector<SortCall> sortCalls;

// Orders by tens and treats values within the same ten as equal: 31 against 12 gives 2, 12 against
// 10 gives 0. Those ties are what makes the stability of a sort visible. The difference is cut to
// an int, which is enough for the small numbers used here.
int CompareTens(LPARAM first, LPARAM second, LPARAM caller) {
    sortCalls.push_back({first, second, caller});
    return static_cast<int>(first / 10 - second / 10);
}

// Lists the direct children alone and shows their data instead of their names, since the data is
// what sorting goes by.
std::string ChildData(const TreeView& view, HTREEITEM parent) {
    std::string text;
    for (HTREEITEM child = view.GetNextItem(parent, TVGN_CHILD); child != nullptr; child = view.GetNextItem(child, TVGN_NEXT)) {
        if (!text.empty()) text += ' ';
        text += std::to_string(view.GetItemData(child));
    }
    return text;
}

TEST_F(TreeViewTest, SortsTheDirectChildrenStablyByItemData) {
    Build("p(k31(g99 g5) k12 k20 k11 k33 k10 k32) r50 r5 r30");
    const std::vector<LPARAM> data{31, 12, 20, 11, 33, 10, 32};
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Replaces the running number from Insert by the number in the row's name, so the expected
        // order can be read off the outline.
        view_->SetItemData(Row("k" + std::to_string(data[i])), data[i]);
    }
    view_->SetItemData(Row("g99"), 99);
    view_->SetItemData(Row("g5"), 5);
    // name + 1 skips the leading r, so "r50" gives 50.
    for (const char* name : {"r50", "r5", "r30"}) view_->SetItemData(Row(name), std::stol(name + 1));
    view_->SetItemData(Row("p"), 1);

    sortCalls.clear();
    // From 31 12 20 11 33 10 32 the tens come out as 1, 2 and 3. Within a ten the old order holds:
    // 12 11 10, then 20, then 31 33 32.
    EXPECT_TRUE(view_->SortChildren(Row("p"), CompareTens, 777));
    EXPECT_EQ(ChildData(*view_, Row("p")), "12 11 10 20 31 33 32");
    // 99 stays before 5: the level below a sorted row is not sorted with it.
    EXPECT_EQ(ChildData(*view_, Row("k31")), "99 5");
    ASSERT_FALSE(sortCalls.empty());
    // A first or second value outside data, such as 99 or 5, would mean that the comparison was
    // asked about a row that is not a child of p.
    for (const SortCall& call : sortCalls) {
        EXPECT_EQ(call.caller, 777);
        EXPECT_NE(std::find(data.begin(), data.end(), call.first), data.end()) << call.first;
        EXPECT_NE(std::find(data.begin(), data.end(), call.second), data.end()) << call.second;
    }

    // p has the data 1 and so ties with r5 at 0 tens; it was in front before and stays there. The
    // children of p keep their order.
    EXPECT_TRUE(view_->SortChildren(TVI_ROOT, CompareTens, 0));
    EXPECT_EQ(ChildData(*view_, TVI_ROOT), "1 5 30 50");
    EXPECT_EQ(ChildData(*view_, Row("p")), "12 11 10 20 31 33 32");
}

// Three ways of having too little to sort: one child, none, and an empty tree. Each has to return
// false.
TEST_F(TreeViewTest, SortingFewerThanTwoChildrenFails) {
    struct Case {
        const char* outline;
        const char* parent;  // "ROOT" for TVI_ROOT
    };
    const Case cases[] = {{"a(b)", "a"}, {"a(b)", "b"}, {"", "ROOT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outline) + " sorting under " + c.parent);
        view_->DeleteAllItems();
        rows_.clear();
        Build(c.outline);
        const std::string parent = c.parent;
        EXPECT_FALSE(view_->SortChildren(parent == "ROOT" ? TVI_ROOT : Row(parent), CompareTens, 0));
    }
}

// Tries the middle, the first and the last pixel line of each row, so a row covers exactly row *
// height up to row * height + height - 1.
TEST_F(TreeViewTest, HitTestsByRowHeight) {
    AddRows("r", 5);
    const int height = view_->ItemHeight();
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const HTREEITEM expected = Row("r" + std::to_string(row));
        EXPECT_EQ(view_->HitTest(RowCentre(row)), expected);
        EXPECT_EQ(view_->HitTest(POINT{40, static_cast<LONG>(row * height)}), expected);
        EXPECT_EQ(view_->HitTest(POINT{40, static_cast<LONG>(row * height + height - 1)}), expected);
    }
    // These points lie inside the client area but below the fifth and last row, where there is
    // nothing to hit.
    EXPECT_EQ(view_->HitTest(RowCentre(5)), nullptr);
    EXPECT_EQ(view_->HitTest(RowCentre(7)), nullptr);
    EXPECT_EQ(view_->HitTest(POINT{-3, 4}), nullptr);
    EXPECT_EQ(view_->HitTest(POINT{40, -1}), nullptr);
}

// The point stays on the page while the rows move under it: five rows further down, the fourth row
// of the page is r8.
TEST_F(TreeViewTest, HitTestsTheScrolledRows) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    view_->ScrollTo(SB_VERT, 5);
    EXPECT_EQ(view_->HitTest(RowCentre(0)), Row("r5"));
    EXPECT_EQ(view_->HitTest(RowCentre(3)), Row("r8"));
}

TEST_F(TreeViewTest, HitTestsNoRowOutsideTheClientArea) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    const LONG middle = RowCentre(2).y;
    // There are rows beyond the lower edge, r13 at the first of these points, so a hit test that
    // only divides by the row height would return one of them.
    const POINT outside[] = {
        RowCentre(kPageRows + 3),                      // below the page, where rows go on
        POINT{kViewWidth + 60, middle},  // far right of a row
        POINT{kViewWidth + 60, RowCentre(kPageRows + 3).y},
    };
    for (const POINT& point : outside) {
        SCOPED_TRACE("at " + std::to_string(point.x) + "," + std::to_string(point.y));
        EXPECT_EQ(view_->HitTest(point), nullptr);
    }
    // The same height inside the view does hit a row, so the null answers come from being outside.
    EXPECT_EQ(view_->HitTest(RowCentre(2)), Row("r2"));
}

TEST_F(TreeViewTest, ScrollsVerticallyInRows) {
    UsePageOf(kPageRows);
    // The expected positions assume a page of ten rows. If the page differs, stopping here gives a
    // clearer failure than every case below.
    ASSERT_EQ(view_->VisibleCount(), kPageRows);
    AddRows("r", 30);
    EXPECT_EQ(view_->GetScrollPos(SB_VERT), 0);
    struct Case {
        int to;
        int expected;
    };
    // 30 rows in pages of ten make 20 the last position: 21 and 1000 are cut to it, and -3 becomes
    // 0.
    const Case cases[] = {{5, 5}, {0, 0}, {20, 20}, {21, 20}, {1000, 20}, {13, 13}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scrolled to " + std::to_string(c.to));
        view_->ScrollTo(SB_VERT, c.to);
        EXPECT_EQ(view_->GetScrollPos(SB_VERT), c.expected);
        // The rows are all at the top level, so the position is also the number in the name of the
        // first visible row.
        EXPECT_EQ(FirstVisible(), Row("r" + std::to_string(c.expected)));
    }
}

// A row made the first visible one goes to the top, or as near it as a full
// last page allows; one below a collapsed row shows first, its ancestors
// opened and notified.
TEST_F(TreeViewTest, PutsARowAtTheTopAsFarAsTheLastPageAllows) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    Build("p(q(c))");
    struct Case {
        const char* row;
        const char* first;
    };
    // 33 rows once p and q are open: the last full page starts at r23.
    const Case cases[] = {{"r5", "r5"}, {"r0", "r0"}, {"r20", "r20"}, {"r25", "r21"}, {"c", "r23"}, {"r29", "r23"}};
    // The order of the cases matters. For r25 p is still closed, so 31 rows end in a page starting
    // at r21. The case of c opens q and p, after which 33 rows move that start to r23 for c and
    // r29 alike.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        recorder_.events.clear();
        EXPECT_TRUE(view_->SetFirstVisible(Row(c.row)));
        EXPECT_EQ(Name(FirstVisible()), c.first);
        if (std::string(c.row) == "c") {
            // q is the nearer ancestor and is opened before p.
            EXPECT_EQ(recorder_.events, (std::vector<Expansion>{{Row("q"), TVE_EXPAND}, {Row("p"), TVE_EXPAND}}));
        }
    }
    EXPECT_FALSE(view_->SetFirstVisible(nullptr));
    // The caret row goes to the top as any other row.
    view_->SelectCaret(Row("r8"));
    // Back at the top, r8 is on the page and has the caret already. The call still has to scroll,
    // although selecting such a row would not.
    view_->ScrollTo(SB_VERT, 0);
    EXPECT_TRUE(view_->SetFirstVisible(Row("r8")));
    EXPECT_EQ(Name(FirstVisible()), "r8");
    EXPECT_EQ(Caret(), Row("r8"));
}

// Expanding a row low in the page scrolls up so that as many of its children
// as possible show, but never the expanded row itself off the top.
TEST_F(TreeViewTest, ExpandingScrollsTheChildrenIntoView) {
    struct Case {
        const char* name;
        int topRows;          // top-level rows r0, r1, ...
        const char* expands;  // the row that is expanded
        int children;         // its children c0, c1, ...
        int grandchildren;    // children of c0, shown expanded before
        const char* firstVisible;
    };
    // A page holds positions 0 to 9. r7 with five children reaches position 12, three too far, so
    // r3 comes first. With r8 and twenty children the scroll ends at r8 itself. r20 with two
    // children ends at 22, and 22 - 9 = 13.
    const Case cases[] = {
        {"ChildrenFit", 8, "r2", 3, 0, "r0"},
        {"ScrollsByTheMissingRows", 8, "r7", 5, 0, "r3"},
        {"StopsAtTheExpandedRow", 9, "r8", 20, 0, "r8"},
        {"TopRowDoesNotScroll", 1, "r0", 20, 0, "r0"},
        {"CountsTheDescendantsOfChildrenInBetween", 8, "r7", 2, 3, "r3"},
        {"BelowThePage", 30, "r20", 2, 0, "r13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->DeleteAllItems();
        rows_.clear();
        UsePageOf(kPageRows);
        AddRows("r", c.topRows);
        AddRows("c", c.children, Row(c.expands));
        if (c.grandchildren > 0) {
            AddRows("g", c.grandchildren, Row("c0"));
            // Opened through its state while its parent is still closed, so the expansion below
            // brings in all its rows at once: c0, three grandchildren and c1 after r7 again end at
            // position 12.
            view_->SetItemState(Row("c0"), TVIS_EXPANDED, TVIS_EXPANDED);
        }
        view_->Expand(Row(c.expands), TVE_EXPAND);
        EXPECT_EQ(Name(FirstVisible()), c.firstVisible);
        // Expanding the expanded row again changes nothing.
        view_->ScrollTo(SB_VERT, 0);
        // The scroll back to the top comes first, so that a second scroll would show. The call
        // still returns true for a row that is open already.
        EXPECT_TRUE(view_->Expand(Row(c.expands), TVE_EXPAND));
        EXPECT_EQ(Name(FirstVisible()), "r0");
    }
}

// Only a row after the first visible row scrolls the view when it is
// expanded, wherever the two rows lie in the tree; a row before it (an
// ancestor too), the first row itself and a row that does not show leave the
// view where it was.
TEST_F(TreeViewTest, ExpandingScrollsOnlyForARowAfterTheFirstVisibleRow) {
    struct Case {
        const char* expands;
        const char* firstVisible;
    };
    // With r5, c2 and r8 open, c2 is at position 8. c4 is at 13 and its ten children end at 23,
    // which asks for a start at 14, but c4 itself limits it to 13. e0 at 17 ends at 20 and gives
    // 11, which is c2.2; r20 at 29 ends at 32 and gives 23, which is r14.
    const Case cases[] = {
        {"c0", "c2"},    // before it, below the same parent
        {"r3", "c2"},    // before it, at the top level
        {"r5", "c2"},    // its parent
        {"c2", "c2"},    // itself
        {"h0", "c2"},    // below a collapsed row
        {"c2.1", "c2.1"},  // below it
        {"c4", "c4"},    // after it, below the same parent
        {"e0", "c2.2"},  // after it, below another parent
        {"r20", "r14"},  // after it, at the top level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expands);
        view_->DeleteAllItems();
        rows_.clear();
        UsePageOf(kPageRows);
        AddRows("r", 30);
        AddRows("c", 5, Row("r5"));
        AddRows("c2.", 3, Row("c2"));
        Insert("e0", Row("r8"));
        Insert("h0", Row("r6"));
        // A row without children cannot be expanded, so those that a case expands get some here;
        // r5 has the c rows already, and c2 the rows named after it.
        const std::pair<const char*, int> parents[] = {{"c0", 3},  {"r3", 3}, {"h0", 3}, {"c2.1", 12},
                                                       {"c4", 10}, {"e0", 3}, {"r20", 3}};
        for (const auto& [row, children] : parents) AddRows(std::string(row) + "-", children, Row(row));
        // Opened by expanding them: under Wine a row below one opened only
        // through its state does not scroll when it is expanded.
        for (const char* open : {"r5", "c2", "r8"}) view_->Expand(Row(open), TVE_EXPAND);
        view_->ScrollTo(SB_VERT, 8);
        // r0 to r5 take the positions 0 to 5, then c0, c1 and c2 follow, so position 8 is c2. Were
        // it another row, the cases would compare against a wrong start.
        ASSERT_EQ(Name(FirstVisible()), "c2");
        view_->Expand(Row(c.expands), TVE_EXPAND);
        EXPECT_EQ(Name(FirstVisible()), c.firstVisible);
    }
}

// Each step acts and then reads the scroll position and the first visible row.
TEST_F(TreeViewTest, KeepsTheFirstVisibleRowWhileRowsChange) {
    UsePageOf(kPageRows);
    AddRows("t", 20);
    // Twenty rows before it and twenty after it, so that p can change above, below or at the edge
    // of the page. Open, it makes 71 rows with c0 at position 21.
    HTREEITEM p = Insert("p", TVI_ROOT);
    AddRows("c", 30, p);
    AddRows("u", 20);
    view_->Expand(p, TVE_EXPAND);

    enum class Op { kScroll, kExpand, kCollapse, kInsertFirst, kDelete, kSelect };
    struct Step {
        Op op;
        // Empty for kScroll, which uses the field below instead; the other operations leave that
        // one at 0.
        const char* row;
        int to;
        int pos;
        const char* first;
    };
    // One tree goes through all the steps. Position 30 is c9 at first; collapsing p hides it, and
    // p at 20 takes over. After n goes in and t0 and t5 go out, p is at 19, so c20 is at 40 and
    // needs a start at 31, which is c11.
    const Step steps[] = {
        {Op::kScroll, "", 30, 30, "c9"},
        {Op::kCollapse, "p", 0, 20, "p"},   // the first row was hidden
        {Op::kExpand, "p", 0, 20, "p"},
        {Op::kScroll, "", 5, 5, "t5"},
        {Op::kInsertFirst, "n", 0, 6, "t5"},
        {Op::kDelete, "t0", 0, 5, "t5"},
        {Op::kDelete, "t5", 0, 5, "t6"},    // the row that takes its place
        {Op::kScroll, "", 10, 10, "t11"},
        {Op::kCollapse, "p", 0, 10, "t11"}, // below the first row: nothing moves
        {Op::kScroll, "", 40, 30, "u10"},
        {Op::kExpand, "p", 0, 60, "u10"},   // above: the first row stays
        {Op::kSelect, "t1", 0, 1, "t1"},    // above the page: to the top
        {Op::kSelect, "c20", 0, 31, "c11"}, // below the page: to the bottom
        {Op::kSelect, "c15", 0, 31, "c11"}, // on the page: nothing moves
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("step on ") + step.row + " to " + std::to_string(step.to));
        switch (step.op) {
            case Op::kScroll: view_->ScrollTo(SB_VERT, step.to); break;
            case Op::kExpand: view_->Expand(Row(step.row), TVE_EXPAND); break;
            case Op::kCollapse: view_->Expand(Row(step.row), TVE_COLLAPSE); break;
            case Op::kInsertFirst: Insert(step.row, TVI_ROOT, TVI_FIRST); break;
            case Op::kDelete: view_->DeleteItem(Row(step.row)); break;
            case Op::kSelect: view_->SelectCaret(Row(step.row)); break;
        }
        // Position and row are checked separately, since they can part: inserting n above the page
        // moves the position from 5 to 6 while t5 stays first.
        EXPECT_EQ(view_->GetScrollPos(SB_VERT), step.pos);
        EXPECT_EQ(Name(FirstVisible()), step.first);
    }
}

// Scrolled down, the first visible row stays (see above); at the top, the
// view stays at the top.
TEST_F(TreeViewTest, ShowsARowInsertedFirstWhileAtTheTop) {
    AddRows("r", 3);
    Insert("n", TVI_ROOT, TVI_FIRST);
    EXPECT_EQ(view_->GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(Name(FirstVisible()), "n");
}

TEST_F(TreeViewTest, StaysWithinTheRowsWhenTheBottomShrinks) {
    UsePageOf(kPageRows);
    struct Case {
        const char* name;
        const char* collapsed;  // or else
        const char* deleted;
        int pos;
    };
    // 51 rows give the last position 41, with c20 on top. Collapsing p leaves 21 rows and position
    // 11. After deleting c25 or c29 there are 50 rows, yet the position stays at 41 and not 40; it
    // drops to 40 when c20 or the row above it goes.
    const Case cases[] = {
        {"collapsing the parent of the last rows", "p", "", 11},
        {"deleting a row on the last page", "", "c25", 41},
        {"deleting the first visible row on the last page", "", "c20", 40},
        {"deleting the row above the first visible one", "", "c19", 40},
        {"deleting the last row", "", "c29", 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->DeleteAllItems();
        rows_.clear();
        AddRows("t", 20);
        HTREEITEM p = Insert("p", TVI_ROOT);
        AddRows("c", 30, p);
        view_->Expand(p, TVE_EXPAND);
        view_->ScrollTo(SB_VERT, 1000);
        ASSERT_EQ(view_->GetScrollPos(SB_VERT), 41);
        // An empty string means that the case does not use this action; each case fills in one of
        // the two.
        if (*c.collapsed != '\0') view_->Expand(Row(c.collapsed), TVE_COLLAPSE);
        if (*c.deleted != '\0') view_->DeleteItem(Row(c.deleted));
        EXPECT_EQ(view_->GetScrollPos(SB_VERT), c.pos);
    }
}

TEST_F(TreeViewTest, DeletingFromTheLastPageOneRowAfterAnother) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    view_->ScrollTo(SB_VERT, 20);
    struct Step {
        const char* deleted;
        int pos;
        const char* first;
    };
    // comctl32 counts the rows before the deletion: the page rises one row a
    // time and may show an empty row at the bottom.
    const Step steps[] = {
        {"r20", 19, "r19"}, {"r21", 19, "r19"}, {"r22", 18, "r18"}, {"r29", 17, "r17"}, {"r10", 15, "r16"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("deleting ") + step.deleted);
        view_->DeleteItem(Row(step.deleted));
        EXPECT_EQ(view_->GetScrollPos(SB_VERT), step.pos);
        EXPECT_EQ(Name(FirstVisible()), step.first);
    }
}

TEST_F(TreeViewTest, ScrollsHorizontallyInPixels) {
    Insert("a row with a text that is much longer than the two hundred pixels of the view, truly much longer",
           TVI_ROOT);
    // A short second row: how far the view scrolls sideways goes by the long one.
    Insert("b", TVI_ROOT);
    view_->ScrollTo(SB_HORZ, 40);
    EXPECT_EQ(view_->GetScrollPos(SB_HORZ), 40);
    view_->ScrollTo(SB_HORZ, 0);
    EXPECT_EQ(view_->GetScrollPos(SB_HORZ), 0);
    view_->ScrollTo(SB_HORZ, 7);
    EXPECT_EQ(view_->GetScrollPos(SB_HORZ), 7);
    // Scrolling sideways leaves the vertical position alone.
    EXPECT_EQ(view_->GetScrollPos(SB_VERT), 0);
}

TEST_F(TreeViewTest, DoesNotScrollHorizontallyWhatFits) {
    Build("a(b) c");
    // There is no row wider than the view, so the range is empty and 40 is cut to 0.
    view_->ScrollTo(SB_HORZ, 40);
    EXPECT_EQ(view_->GetScrollPos(SB_HORZ), 0);
}

TEST_F(TreeViewTest, DeleteAllItemsEmptiesTheView) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    Insert("a row with a text that is much longer than the two hundred pixels of the view, truly much longer",
           TVI_ROOT);
    // Sets a caret and moves both scroll positions first, so that the checks after the deletion
    // have something to find reset.
    view_->SelectCaret(Row("r3"));
    view_->ScrollTo(SB_VERT, 5);
    view_->ScrollTo(SB_HORZ, 30);

    EXPECT_TRUE(view_->DeleteAllItems());
    EXPECT_EQ(view_->GetNextItem(nullptr, TVGN_ROOT), nullptr);
    EXPECT_EQ(Caret(), nullptr);
    EXPECT_EQ(FirstVisible(), nullptr);
    EXPECT_EQ(view_->GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(view_->GetScrollPos(SB_HORZ), 0);

    // Inserted straight through the view and so without an entry in rows_. An emptied view has to
    // take rows again and show the first one.
    HTREEITEM fresh = view_->InsertItem("fresh", TVI_ROOT, TVI_LAST);
    EXPECT_EQ(view_->GetNextItem(nullptr, TVGN_ROOT), fresh);
    EXPECT_EQ(FirstVisible(), fresh);
}

TEST_F(TreeViewTest, DeletingTheRootDeletesAll) {
    Build("a(b) c");
    // TVI_ROOT is no row of its own; deleting it empties the tree as DeleteAllItems does.
    EXPECT_TRUE(view_->DeleteItem(TVI_ROOT));
    EXPECT_EQ(Outline(), "");
}

TEST_F(TreeViewTest, KeepsTextsAsUtf8) {
    // Covers an empty text, sequences of two, three and four bytes, and a text too long for a
    // small fixed buffer. One literal is split in two because a hex escape takes in every hex
    // digit that follows, so an e right after it would be read as part of the number.
    const std::string texts[] = {
        "plain",
        "",
        "Gr\xC3\xBC\xC3\x9F" "e",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
        "\xF0\x9F\x98\x80 outside the BMP",
        std::string(1000, 'x') + "\xC3\xA9",
    };
    for (const std::string& text : texts) {
        // Twenty bytes are enough to tell the texts apart and keep the long one out of the
        // messages.
        SCOPED_TRACE(text.substr(0, 20));
        HTREEITEM item = view_->InsertItem(text, TVI_ROOT, TVI_LAST);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(view_->GetItemText(item), text);
    }
}

TEST_F(TreeViewTest, KeepsItemDataAndImages) {
    HTREEITEM item = view_->InsertItem("a", TVI_ROOT, TVI_LAST);
    EXPECT_EQ(view_->GetItemData(item), 0);
    EXPECT_EQ(view_->GetItemImage(item), 0);
    EXPECT_TRUE(view_->SetItemData(item, -5));
    EXPECT_EQ(view_->GetItemData(item), -5);
    // 0x7FFFFFFF * 4 is 8589934588, more than 32 bits can hold, so item data cut to 32 bits on the
    // way would show. The cast comes before the multiplication, which would otherwise overflow an
    // int.
    EXPECT_TRUE(view_->SetItemData(item, static_cast<LPARAM>(0x7FFFFFFF) * 4));
    EXPECT_EQ(view_->GetItemData(item), static_cast<LPARAM>(0x7FFFFFFF) * 4);
    // Two different numbers, so that the read below shows which of them GetItemImage returns.
    EXPECT_TRUE(view_->SetItemImage(item, 3, 4));
    EXPECT_EQ(view_->GetItemImage(item), 3);
}

TEST_F(TreeViewTest, ReadsARowAtOnceAsItsSingleReadsDo) {
    // Long enough that a short fixed buffer would cut it.
    const std::string longText(700, 'x');
    HTREEITEM item = view_->InsertItemWith({.text = longText, .parent = TVI_ROOT, .data = -9});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(view_->SetItemImage(item, 3, 4));
    EXPECT_TRUE(view_->SetItemState(item, TVIS_BOLD | TVIS_SELECTED, TVIS_BOLD | TVIS_SELECTED));
    struct Case {
        const char* name;
        UINT stateMask;
        UINT state;
    };
    const Case cases[] = {
        {"both bits asked", TVIS_BOLD | TVIS_SELECTED, TVIS_BOLD | TVIS_SELECTED},
        {"one bit asked", TVIS_BOLD, TVIS_BOLD},
        {"an unset bit asked", TVIS_EXPANDED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mask limits the state alone; text, image and data come back in full whatever is
        // asked.
        const TreeItemInfo info = view_->GetItemInfo(item, c.stateMask);
        EXPECT_EQ(info.text, longText);
        EXPECT_EQ(info.image, 3);
        EXPECT_EQ(info.state, c.state);
        EXPECT_EQ(info.state, view_->GetItemState(item, c.stateMask));
        EXPECT_EQ(info.data, -9);
    }
    // A null row is compared with what the single reads give for null and not with fixed values:
    // what counts is that both ways agree.
    const TreeItemInfo none = view_->GetItemInfo(nullptr, TVIS_BOLD);
    EXPECT_EQ(none.text, view_->GetItemText(nullptr));
    EXPECT_EQ(none.image, view_->GetItemImage(nullptr));
    EXPECT_EQ(none.state, view_->GetItemState(nullptr, TVIS_BOLD));
    EXPECT_EQ(none.data, view_->GetItemData(nullptr));
}

TEST_F(TreeViewTest, TakesAnImageListOfTheModulesImages) {
    std::unique_ptr<ImageList> images = ImageList::Create();
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->Count(), 0);
    // Adding returns the index of the new image. Bitmaps and icons share one sequence, so the next
    // two get 1 and 2.
    EXPECT_EQ(images->AddBitmap(251, 0x00FF00FF), 0);
    EXPECT_EQ(images->AddIcon(283), 1);
    EXPECT_EQ(images->AddBitmap(264, 0x00FF00FF), 2);
    EXPECT_EQ(images->Count(), 3);
#ifdef _WIN32
    // A resource that does not exist gives -1 and takes up no index, which the count of 3
    // confirms.
    EXPECT_EQ(images->AddBitmap(9999, 0), -1);
    EXPECT_EQ(images->AddIcon(9999), -1);
    EXPECT_EQ(images->Count(), 3);
#endif
    view_->SetImageList(*images);
    HTREEITEM item = view_->InsertItem("a", TVI_ROOT, TVI_LAST);
    EXPECT_TRUE(view_->SetItemImage(item, 2, 2));
    EXPECT_EQ(view_->GetItemImage(item), 2);
}

TEST_F(TreeViewTest, TheObserverSeesTheInputFirstAndMayKeepItFromTheView) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    view_->SelectCaret(Row("r0"));
    // The first scroll message is held back and the position stays at 0. The same message sent
    // again with nothing kept moves it to 1.
    recorder_.kept = {WM_VSCROLL};
    view_->SendInput(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(view_->GetScrollPos(SB_VERT), 0);
    recorder_.kept.clear();
    view_->SendInput(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(view_->GetScrollPos(SB_VERT), 1);
    // Keys are handed over pressed, typed and released.
    view_->SendInput(WM_KEYDOWN, VK_DOWN, 0);
    view_->SendInput(WM_KEYUP, VK_DOWN, 0);
    // One row further and not two: the release of the key does not move the caret.
    EXPECT_EQ(Caret(), Row("r1"));
    view_->SendInput(WM_CHAR, 'r', 0);
    view_->SendInput(WM_HSCROLL, SB_ENDSCROLL, 0);
    // A turn of 0 scrolls nothing, but the message itself still has to reach the observer.
    view_->SendInput(WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0);
    // The message that was kept is in the list, as the first of the two WM_VSCROLL. The direct
    // call to SelectCaret above leaves no entry, since it is not input.
    EXPECT_EQ(recorder_.inputs, (std::vector<UINT>{WM_VSCROLL, WM_VSCROLL, WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_HSCROLL,
                                                   WM_MOUSEWHEEL}));
}

// A click on a label moves the caret, on a row's button toggles the row;
// a double click on a label toggles it.
TEST_F(TreeViewTest, ClicksMoveTheCaretAndToggleRows) {
    Build("a(b c) d(e) f");
    // Starts with a caret away from the first rows. A view without one would give it to its first
    // visible row on the first click, and that would mix with what the click does.
    view_->SelectCaret(Row("f"));
    recorder_.events.clear();
    enum class Where { kLabel, kButton, kBelow };
    struct Step {
        UINT message;
        Where where;
        const char* row;
        const char* caret;
        const char* shown;
    };
    // The steps follow one another on the same tree. Pressing the button of a leaves the caret on
    // d, but the second press collapses a while its child c has the caret, so the caret moves to
    // a. f has no children, and its button place does nothing.
    const Step steps[] = {
        {WM_LBUTTONDOWN, Where::kLabel, "d", "d", "a d f"},
        {WM_LBUTTONDOWN, Where::kButton, "a", "d", "a b c d f"},
        {WM_LBUTTONDOWN, Where::kLabel, "c", "c", "a b c d f"},
        {WM_LBUTTONDOWN, Where::kButton, "a", "a", "a d f"},
        {WM_LBUTTONDOWN, Where::kButton, "f", "a", "a d f"},
        {WM_LBUTTONDBLCLK, Where::kLabel, "d", "a", "a d e f"},
        {WM_LBUTTONDBLCLK, Where::kLabel, "d", "a", "a d f"},
        {WM_LBUTTONDOWN, Where::kBelow, "f", "a", "a d f"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.row) + " " + std::to_string(static_cast<int>(step.where)));
        const std::optional<WindowRect> text = view_->ItemRect(Row(step.row), true);
        // The lines below dereference the rectangle, so the test has to stop here if the row has
        // none.
        ASSERT_TRUE(text.has_value());
        POINT point{text->x + text->width / 2, text->y + text->height / 2};
        // The button sits in the indent to the left of the label; half an indent away from the
        // text hits its middle.
        if (step.where == Where::kButton) point.x = text->x - view_->Indent() / 2;
        // Three rows further down than f, the last row, there is no row to click.
        if (step.where == Where::kBelow) point.y += 3 * view_->ItemHeight();
        view_->PressAndRelease(step.message, WM_LBUTTONUP, point);
        EXPECT_EQ(Name(Caret()), step.caret);
        EXPECT_EQ(VisibleRows(), step.shown);
    }
    // Four entries for eight steps: the clicks on labels, on the place beside f and below the rows
    // notify nobody.
    EXPECT_EQ(recorder_.events, (std::vector<Expansion>{{Row("a"), TVE_EXPAND},
                                                        {Row("a"), TVE_COLLAPSE},
                                                        {Row("d"), TVE_EXPAND},
                                                        {Row("d"), TVE_COLLAPSE}}));
}

// A click gives the view the focus, and a view that gets it without a caret
// gives the caret to its first visible row.
TEST_F(TreeViewTest, TheFocusGivesTheFirstVisibleRowTheCaret) {
    UsePageOf(kPageRows);
    Build("a b(c d) e f g h i j k l m n o");
    // With b and its children collapsed there are 13 rows for a page of ten, so the view can
    // scroll by one and b becomes the first visible row.
    view_->ScrollTo(SB_VERT, 1);
    std::unique_ptr<TreeView> other = TreeView::Create(*host_, kViewId + 1, nullptr);
    ASSERT_NE(other, nullptr);
    other->InsertItem("x", TVI_ROOT, TVI_LAST);
    // Gives the focus to the other view first, so that the click further down really brings it to
    // view_. The point lies below x, the only row of that view.
    other->PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{40, 3 * view_->ItemHeight()});
    EXPECT_EQ(Caret(), nullptr);
    const std::optional<WindowRect> text = view_->ItemRect(Row("e"), true);
    ASSERT_TRUE(text.has_value());
    // Beside the label of e, where a button would be, but e has no children. The click itself
    // therefore selects and toggles nothing, and the caret on b can only come from the focus.
    view_->PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{text->x - view_->Indent() / 2, text->y + 3});
    EXPECT_EQ(Name(Caret()), "b");
    EXPECT_EQ(VisibleRows(), "a b e f g h i j k l m n o");
}

TEST_F(TreeViewTest, KeysMoveTheCaretByRowsAndPages) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    struct Case {
        const char* from;
        int firstVisible;
        WPARAM key;
        const char* caret;
        int firstVisibleAfter;
    };
    // A page key moves by ten rows: from r5 to r15, which has to be the last of the page and so
    // puts 15 - 9 = 6 first. Going back up, r5 becomes the first row. Where fewer rows are left,
    // the caret stops at r0 or r29.
    const Case cases[] = {
        {"r5", 0, VK_DOWN, "r6", 0},      {"r5", 0, VK_UP, "r4", 0},       {"r0", 0, VK_UP, "r0", 0},
        {"r29", 20, VK_DOWN, "r29", 20},  {"r9", 0, VK_DOWN, "r10", 1},    {"r5", 0, VK_NEXT, "r15", 6},
        {"r15", 6, VK_PRIOR, "r5", 5},    {"r25", 20, VK_NEXT, "r29", 20}, {"r3", 0, VK_PRIOR, "r0", 0},
        {"r5", 0, VK_END, "r29", 20},     {"r25", 20, VK_HOME, "r0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.key));
        view_->SelectCaret(Row(c.from));
        // After the selection, because selecting a row can scroll the view itself and would undo a
        // position set before.
        view_->ScrollTo(SB_VERT, c.firstVisible);
        view_->SendInput(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(Name(Caret()), c.caret);
        EXPECT_EQ(view_->GetScrollPos(SB_VERT), c.firstVisibleAfter);
    }
}

// RIGHT opens a closed row, goes from an open one to its first child and does nothing on c, which
// has no children. LEFT closes an open row and goes from a closed one to its parent.
TEST_F(TreeViewTest, LeftAndRightOpenAndCloseOrMoveAlongTheLevels) {
    Build("a(b(c) d) e");
    view_->SelectCaret(Row("a"));
    recorder_.events.clear();
    struct Step {
        WPARAM key;
        const char* caret;
        const char* shown;
    };
    const Step steps[] = {
        {VK_RIGHT, "a", "a b d e"}, {VK_RIGHT, "b", "a b d e"}, {VK_RIGHT, "b", "a b c d e"},
        {VK_RIGHT, "c", "a b c d e"}, {VK_RIGHT, "c", "a b c d e"}, {VK_LEFT, "b", "a b c d e"},
        {VK_LEFT, "b", "a b d e"},  {VK_LEFT, "a", "a b d e"},   {VK_LEFT, "a", "e"},
        {VK_LEFT, "a", "a e"},
    };
    // The last LEFT finds a collapsed top-level row: nothing to do.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.caret) + " " + step.shown);
        view_->SendInput(WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(Name(Caret()), step.caret);
    }
    // Ten keys, four notifications: those that just move the caret between levels, or do nothing,
    // are not reported.
    EXPECT_EQ(recorder_.events, (std::vector<Expansion>{{Row("a"), TVE_EXPAND},
                                                        {Row("b"), TVE_EXPAND},
                                                        {Row("b"), TVE_COLLAPSE},
                                                        {Row("a"), TVE_COLLAPSE}}));
}

TEST_F(TreeViewTest, ScrollMessagesMoveTheContent) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    struct Case {
        WPARAM code;
        int expected;
    };
    // Each code starts from position 5. A page is ten rows, so paging down gives 15 and paging up
    // would give -5, cut to 0. The thumb codes carry their target in the high word, and 400 is cut
    // to the last position, 20.
    const Case cases[] = {
        {SB_LINEDOWN, 6},
        {SB_LINEUP, 4},
        {SB_PAGEDOWN, 15},
        {SB_PAGEUP, 0},
        {MAKEWPARAM(SB_THUMBTRACK, 12), 12},
        {MAKEWPARAM(SB_THUMBPOSITION, 7), 7},
        {MAKEWPARAM(SB_THUMBTRACK, 400), 20},
        {SB_TOP, 0},
        {SB_BOTTOM, 20},
        {SB_ENDSCROLL, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        view_->ScrollTo(SB_VERT, 5);
        view_->SendInput(WM_VSCROLL, c.code, 0);
        EXPECT_EQ(view_->GetScrollPos(SB_VERT), c.expected);
        EXPECT_EQ(FirstVisible(), Row("r" + std::to_string(c.expected)));
    }
}

// The bar is what GetScrollPos reads; while the thumb is dragged
// (SB_THUMBTRACK) comctl32 moves the content alone, which the label's place
// shows.
TEST_F(TreeViewTest, HorizontalScrollMessagesMoveTheContentAndTheBar) {
    Insert("a row with a text that is much longer than the two hundred pixels of the view, truly much longer",
           TVI_ROOT);
    view_->ScrollTo(SB_HORZ, 0);
    // Where the label starts with nothing scrolled. Taking a later place of the label away from it
    // gives the pixels the content has moved to the left.
    const int left = view_->ItemRect(Row("a row with a text that is much longer than the two hundred pixels of the view, truly much longer"), true)->x;
    struct Case {
        WPARAM code;
        int content;
        int bar;
    };
    // One line sideways is as many pixels as a row is high: with rows of 16 pixels, a step from 40
    // goes to 56 or to 24.
    const int line = view_->ItemHeight();
    const Case cases[] = {
        {SB_LINERIGHT, 40 + line, 40 + line},
        {SB_LINELEFT, 40 - line, 40 - line},
        {SB_PAGELEFT, 0, 0},
        {MAKEWPARAM(SB_THUMBPOSITION, 30), 30, 30},
        {MAKEWPARAM(SB_THUMBTRACK, 30), 30, 40},
        {SB_ENDSCROLL, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        view_->ScrollTo(SB_HORZ, 40);
        view_->SendInput(WM_HSCROLL, c.code, 0);
        EXPECT_EQ(view_->GetScrollPos(SB_HORZ), c.bar);
        EXPECT_EQ(left - view_->ItemRect(view_->GetNextItem(nullptr, TVGN_ROOT), true)->x, c.content);
    }
    view_->ScrollTo(SB_HORZ, 10);
    // SetScrollPos moves the bar alone: it reads 50 while the label is still where a scroll by 10
    // put it.
    view_->SetScrollPos(SB_HORZ, 50, true);
    EXPECT_EQ(view_->GetScrollPos(SB_HORZ), 50);
    EXPECT_EQ(left - view_->ItemRect(view_->GetNextItem(nullptr, TVGN_ROOT), true)->x, 10);
}

// Three lines a notch; what is left of a part notch counts towards the
// next turn in the same direction.
// In a shown window the end of the scroll brings the bar to the content.
TEST_F(TreeViewTest, TheEndOfAScrollBringsTheBarToTheContent) {
    UseFrame();
    Insert("a row with a text that is much longer than the two hundred pixels of the view, truly much longer",
           TVI_ROOT);
    // The drag moves the content by itself, so the 25 read from the bar below is the work of the
    // SB_ENDSCROLL that follows.
    view_->SendInput(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 25), 0);
    view_->SendInput(WM_HSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(view_->GetScrollPos(SB_HORZ), 25);
}

TEST_F(TreeViewTest, TheWheelScrollsThreeLinesANotch) {
    UsePageOf(kPageRows);
    AddRows("r", 30);
    view_->ScrollTo(SB_VERT, 10);
    struct Step {
        short delta;
        int expected;
    };
    // A notch is 120 and three lines, so a line takes 40. The first 60 scrolls one line and leaves
    // 20; the second makes 80 of it and scrolls two, from 15 to 13. Positive turns go up. The last
    // two steps go far past the ends and stop at 0 and 20.
    const Step steps[] = {{WHEEL_DELTA, 7}, {-WHEEL_DELTA, 10}, {-2 * WHEEL_DELTA, 16}, {60, 15},
                          {60, 13},         {-40, 14},          {10 * WHEEL_DELTA, 0},   {-20 * WHEEL_DELTA, 20}};
    for (const Step& step : steps) {
        SCOPED_TRACE("delta " + std::to_string(step.delta));
        // The turn travels in the high word as 16 bits, so a negative one has to be read back as a
        // signed short.
        view_->SendInput(WM_MOUSEWHEEL, MAKEWPARAM(0, step.delta), 0);
        EXPECT_EQ(view_->GetScrollPos(SB_VERT), step.expected);
    }
}

// A context-menu request goes up to the parent as it came; a right click
// raises one, from the press when the view processes it, else from the
// release.
TEST_F(TreeViewTest, ContextMenuRequestsReachTheParent) {
    HostRecorder host;
    host_->SetObserver(&host);
    Build("a b");
    const WPARAM self = reinterpret_cast<WPARAM>(view_->Handle());
    // A position of -1 is what Windows sends when the request comes from the keyboard. The parent
    // has to receive it unchanged, with the view's handle as the sender.
    view_->SendInput(WM_CONTEXTMENU, self, -1);
    EXPECT_EQ(host.inputs, (std::vector<HostInput>{{WM_CONTEXTMENU, self, -1}}));
    struct Case {
        std::set<UINT> kept;
        std::size_t requests;
    };
    // With nothing kept, press and release together still make a single request. Keeping just the
    // press leaves it to the release, and keeping both leaves nothing that could raise one.
    const Case cases[] = {{{}, 1}, {{WM_RBUTTONDOWN}, 1}, {{WM_RBUTTONDOWN, WM_RBUTTONUP}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.size());
        host.inputs.clear();
        recorder_.kept = c.kept;
        view_->PressAndRelease(WM_RBUTTONDOWN, WM_RBUTTONUP, RowCentre(1));
        EXPECT_EQ(host.inputs.size(), c.requests);
        for (const HostInput& input : host.inputs) {
            EXPECT_EQ(input.message, static_cast<UINT>(WM_CONTEXTMENU));
            EXPECT_EQ(input.wParam, self);
        }
    }
    // The recorder is local to this function, while the window lives until the fixture is
    // destroyed and would be left with a dangling observer.
    host_->SetObserver(nullptr);
}

#ifdef _WIN32
// What the user does reaches the observer through the host's WM_NOTIFY, once.
TEST_F(TreeViewTest, UserExpansionReachesTheObserverOnce) {
    Build("a(b) c");
    // The plus and minus keys act on the caret row, so a needs the caret first.
    view_->SelectCaret(Row("a"));
    recorder_.events.clear();
    HWND window = TreeViewWindow(*view_);
    ASSERT_NE(window, nullptr);
    // Sent straight to the control's own window and not through Expand or SendInput, so that the
    // notification takes the way a user's key press would.
    SendMessageW(window, WM_KEYDOWN, VK_ADD, 0);
    EXPECT_TRUE(Expanded("a"));
    SendMessageW(window, WM_KEYDOWN, VK_SUBTRACT, 0);
    EXPECT_FALSE(Expanded("a"));
    // Comparing the whole list makes a second report of the same change fail.
    EXPECT_EQ(recorder_.events, (std::vector<Expansion>{{Row("a"), TVE_EXPAND}, {Row("a"), TVE_COLLAPSE}}));
}
#endif

// The fixture is itself the observer of the windows it tests. The base is protected, so this
// converts to the observer type inside the tests, which derive from the fixture, and not outside
// them.
class HostWindowTest : public testing::Test, protected HostWindowObserver {
protected:
    void SetUp() override {
        frame_ = HostWindow::CreateFrame("host", 600, 400);
        if (!frame_) GTEST_SKIP() << "no window can be created here (no display?)";
    }

    void OnSize() override { ++sizes_; }

    std::unique_ptr<HostWindow> frame_;
    // Counts OnSize calls since a test last set it to 0.
    int sizes_ = 0;
};

TEST_F(HostWindowTest, ItsObserverHearsTheInputToTheWindow) {
    std::unique_ptr<HostWindow> child = HostWindow::CreateChild(frame_->Handle(), {0, 0, 301, 200});
    ASSERT_NE(child, nullptr);
    HostRecorder host;
    child->SetObserver(&host);
    const std::vector<HostInput> sent = {{WM_CONTEXTMENU, 77, MAKELPARAM(5, 6)},
                                         {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8)},
                                         {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(9, 10)}};
    for (const HostInput& input : sent) child->SendInput(input.message, input.wParam, input.lParam);
    // Not in the list of what was sent, and the comparison below is exact: a host window does not
    // report this key message to its observer.
    child->SendInput(WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(host.inputs, sent);
    // host is declared after child and so is destroyed before it; without this the child would
    // hold a dangling pointer for a moment.
    child->SetObserver(nullptr);
}

// 600 by 400 is the inside of the frame, without its title bar and borders. A frame stands at the
// top level and so has no parent.
TEST_F(HostWindowTest, AFrameHasTheClientSizeAskedFor) {
    EXPECT_EQ(Text(frame_->ClientRect()), "0,0 600x400");
    EXPECT_NE(frame_->Handle(), nullptr);
    EXPECT_EQ(frame_->Parent(), nullptr);
}

TEST_F(HostWindowTest, AChildSitsInItsParentAndItsTreesFillIt) {
    std::unique_ptr<HostWindow> child = HostWindow::CreateChild(frame_->Handle(), {10, 20, 301, 200});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), frame_->Handle());
    // The client rectangle starts at 0,0 although the child sits at 10,20 in its parent.
    EXPECT_EQ(Text(child->ClientRect()), "0,0 301x200");
    std::unique_ptr<TreeView> view = TreeView::Create(*child, kViewId, nullptr);
    ASSERT_NE(view, nullptr);
    // The width is odd, so a tree that was sized by halves or in even steps would not match.
    EXPECT_EQ(Text(view->Bounds()), "0,0 301x200");

    // A child needs a parent: with a null handle no window is made, and the result is null.
    EXPECT_EQ(HostWindow::CreateChild(nullptr, {0, 0, 301, 200}), nullptr);
}

// As WM_SIZE: a move alone is not a new size, and a negative size is 0.
TEST_F(HostWindowTest, ResizingTellsTheObserverOfEachNewClientSize) {
    std::unique_ptr<HostWindow> child = HostWindow::CreateChild(frame_->Handle(), {0, 0, 301, 200});
    ASSERT_NE(child, nullptr);
    // Registered after creation, so the first size of the child is not counted.
    child->SetObserver(this);
    struct Step {
        WindowRect bounds;
        int sizes;
        const char* client;
    };
    // Each step starts from the bounds the one before it left. The fourth moves the window and
    // makes it one pixel higher, which is a single report; the last turns a negative size into
    // 0x0, and that is a new size too.
    const Step steps[] = {
        {{0, 0, 301, 200}, 0, "0,0 301x200"},
        {{12, 22, 301, 200}, 0, "0,0 301x200"},
        {{12, 22, 400, 250}, 1, "0,0 400x250"},
        {{0, 0, 400, 251}, 1, "0,0 400x251"},
        {{0, 0, -5, -7}, 1, "0,0 0x0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.client);
        sizes_ = 0;
        EXPECT_TRUE(child->SetBounds(step.bounds));
        EXPECT_EQ(sizes_, step.sizes);
        EXPECT_EQ(Text(child->ClientRect()), step.client);
    }
    child->SetObserver(nullptr);
    sizes_ = 0;
    // A real change of size, from 0x0 to 20x20, that no longer reaches anyone once the observer is
    // gone.
    EXPECT_TRUE(child->SetBounds({0, 0, 20, 20}));
    EXPECT_EQ(sizes_, 0);
}

#ifdef _WIN32
// The window classes and styles the control's windows are made with.
TEST_F(HostWindowTest, TheControlsWindowsHaveTheirStyles) {
    std::unique_ptr<HostWindow> child = HostWindow::CreateChild(frame_->Handle(), {0, 0, 301, 200});
    ASSERT_NE(child, nullptr);
    HWND window = child->Handle();
    // GetWindowLongW returns a signed value; the cast makes both sides unsigned for the
    // comparison.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), 0x56000000u);
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE), 0);
    EXPECT_EQ(GetWindowTextLengthW(window), 0);
    EXPECT_EQ(GetClassLongPtrW(window, GCL_STYLE), static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    // Windows takes a system colour index plus one in place of a brush handle for a class
    // background.
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    // With a null instance LoadCursorW returns the shared system cursor, so loading it again gives
    // the same handle and the two can be compared.
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)), LoadCursorW(nullptr, IDC_ARROW));

    std::unique_ptr<TreeView> view = TreeView::Create(*child, kViewId, nullptr);
    ASSERT_NE(view, nullptr);
    HWND tree = TreeViewWindow(*view);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE)), 0x50810017u);
    // The id given to TreeView::Create is also the control id of its window, the one Windows puts
    // into the notifications to the parent.
    EXPECT_EQ(GetDlgCtrlID(tree), kViewId);
}
#endif

}  // namespace
}  // namespace tessel
