// The view in the control's window: a child of a visible frame, split into
// the two trees on every new size, and the colours its rows are painted in,
// as the view answers them and (under Wine) as they end up on the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "control/diff_view.h"
#include "platform/windows/system_colours.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "support/tree_fixture.h"

#ifdef _WIN32
#include "platform/windows/win32/tree_view_win32.h"
#else
#include "platform/windows/native/headless_tree_view.h"
#endif

namespace tessel {
namespace {

// The tests lean on this shape: Rp holds a changed reference and an equal INIT-VALUE, so selecting
// the reference can mark a whole object with unchanged content in it, while Swc, two levels above
// Rp, stays an unmarked row to compare with. Node looks rows up by short-name or tag, so a second
// element with one of the names used below could change which row a test means.
const char* const kComponent =
    "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
    "<CHANGED type=\"ELEMENTS\">"
    "<CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
    "<CHANGED type=\"PORTS\">"
    "<CHANGED type=\"R-PORT-PROTOTYPE\" short-name=\"Rp\">"
    "<CHANGED type=\"REQUIRED-INTERFACE-TREF\"><OLD>/a</OLD><NEW>/b</NEW></CHANGED>"
    "<EQUAL type=\"INIT-VALUE\"><VALUE>0</VALUE></EQUAL>"
    "</CHANGED></CHANGED></CHANGED>"
    "<REMOVED type=\"CONSTANT-SPECIFICATION\" short-name=\"C1\"/>"
    "</CHANGED></CHANGED></CHANGED></CHANGED>";

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr int kSourceId = DiffView::kSourceTreeId;
constexpr int kChangeId = DiffView::kChangeTreeId;

// Gives a rectangle as one string, so a failed comparison prints readably: x 150, y 0, width 151,
// height 200 becomes "150,0 151x200".
std::string Text(const WindowRect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// The real tree is asked through its window style, where WS_HSCROLL is set while the bar is shown.
// The headless tree keeps its own record; the cast to a reference throws std::bad_cast if the tree
// is of another type.
bool HorizontalBarShown(const TreeView& tree) {
#ifdef _WIN32
    return (GetWindowLongW(TreeViewWindow(tree), GWL_STYLE) & WS_HSCROLL) != 0;
#else
    return dynamic_cast<const HeadlessTreeView&>(tree).ScrollBarShown(SB_HORZ);
#endif
}

// The view in a child window of a visible frame, as the control has it.
class WindowTest : public testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests may use frame_ without
    // checking it.
    void SetUp() override {
        frame_ = HostWindow::CreateFrame("window test", 600, 400);
        if (!frame_) GTEST_SKIP() << "no window can be created here (no display?)";
    }

    // Open and Load return void because gtest's ASSERT macros need that. A failed assertion ends
    // the helper, not the test that called it.
    void Open(const WindowRect& bounds) {
        ASSERT_TRUE(view_.OpenWindow(HostWindow::CreateChild(frame_->Handle(), bounds)));
    }

    // Sets the session flag before the load, so the load already runs under it. The scratch file
    // is written on the first call in the process and reused by later ones.
    void Load(bool developmentSession) {
        static const std::string path = test::WriteScratchFile("window-component.xml", test::ResultDocument(kComponent));
        view_.developmentSession = developmentSession;
        ASSERT_EQ(view_.DisplayDifferences(path), S_OK);
    }

    // The first node, depth first, with this short-name, else this tag.
    DiffTreeNode& Node(const std::string& name) const { return test::FindNode(*view_.rootNode(), name); }

    // Any id but kSourceId is taken as the change tree, so callers with a foreign id such as 7 map
    // it to one of the two trees first.
    HTREEITEM RowOf(const std::string& name, int treeId) const {
        return treeId == kSourceId ? Node(name).EnsureSourceRow() : Node(name).EnsureChangeRow();
    }

    // Declared first: the view's windows go before the frame.
    std::unique_ptr<HostWindow> frame_;
    DiffView view_;
};

TEST_F(WindowTest, OpeningSplitsTheWindowBetweenTheTrees) {
    // An odd width makes the halves differ: 301 / 2 is 150 for the source tree, and the change
    // tree starts at 150 with the remaining 151.
    Open({0, 0, 301, 200});
    ASSERT_NE(view_.window(), nullptr);
    EXPECT_EQ(view_.window()->Parent(), frame_->Handle());
    EXPECT_EQ(view_.sourceTree()->Id(), kSourceId);
    EXPECT_EQ(view_.changeTree()->Id(), kChangeId);
    EXPECT_EQ(Text(view_.sourceTree()->Bounds()), "0,0 150x200");
    EXPECT_EQ(Text(view_.changeTree()->Bounds()), "150,0 151x200");
    EXPECT_TRUE(HorizontalBarShown(*view_.sourceTree()));
    EXPECT_TRUE(HorizontalBarShown(*view_.changeTree()));
}

// The change tree takes the odd pixel.
TEST_F(WindowTest, EveryNewSizeSplitsTheWindowAgain) {
    Open({0, 0, 100, 100});
    // The bounds place the view in the frame, while the expected texts are relative to the view's
    // own window, so an offset such as 20,30 does not appear in them.
    struct Case {
        WindowRect bounds;
        const char* source;
        const char* change;
    };
    // The cases run in order on one window. At width 1 the source tree gets 1 / 2 = 0 and the
    // change tree the whole pixel; the last case returns to the first size to show that the split
    // recovers from an empty window.
    const Case cases[] = {
        {{0, 0, 301, 200}, "0,0 150x200", "150,0 151x200"},
        {{20, 30, 600, 371}, "0,0 300x371", "300,0 300x371"},
        {{0, 0, 1, 50}, "0,0 0x50", "0,0 1x50"},
        {{0, 0, 0, 0}, "0,0 0x0", "0,0 0x0"},
        {{5, 5, 301, 200}, "0,0 150x200", "150,0 151x200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.bounds));
        // The trees are measured right after this call, so the split has to happen within
        // SetBounds, not at a later message.
        ASSERT_TRUE(view_.window()->SetBounds(c.bounds));
        EXPECT_EQ(Text(view_.sourceTree()->Bounds()), c.source);
        EXPECT_EQ(Text(view_.changeTree()->Bounds()), c.change);
        EXPECT_TRUE(HorizontalBarShown(*view_.sourceTree()));
        EXPECT_TRUE(HorizontalBarShown(*view_.changeTree()));
    }
}

// Each case loads the component, selects a node and asks for one row.
TEST_F(WindowTest, RowColoursFollowTheSessionTheSelectionAndTheViewMode) {
    Open({0, 0, 600, 400});
    // Read from the system because the highlight colours depend on the user's theme, unlike the
    // fixed black, white, red and grey.
    const COLORREF highlight = SystemColour(COLOR_HIGHLIGHT);
    const COLORREF highlightText = SystemColour(COLOR_HIGHLIGHTTEXT);
    // developmentSession holds during the load and the selection, sessionWhenAsked when the
    // colours are asked for. In colours, an empty optional means the view leaves the row to the
    // tree's default drawing; an empty third value means colours without a fill for the row.
    struct Case {
        const char* name;
        bool developmentSession;
        const char* selected;  // "" for none
        bool keepAll;          // a decision for the whole tree
        bool decisionColours;
        bool sessionWhenAsked;
        const char* row;
        int treeId;
        std::optional<RowColours> colours;
    };
    // Outside a session the selected row alone is highlighted; in a session, selecting the
    // reference marks Rp and its content but not Swc above it. In the case with the two session
    // flags apart, Rp loses its fill and takes the plain selection colours, though the reference
    // was selected: the flag counts when asked, not when loaded.
    const Case cases[] = {
        {"a row in the window's colours", false, "", false, false, false, "Swc", kSourceId, RowColours{kBlack, kWhite, std::nullopt}},
        {"a changed value red", false, "", false, false, false, "REQUIRED-INTERFACE-TREF", kChangeId,
         RowColours{kRed, kWhite, std::nullopt}},
        {"the selected row highlighted", false, "Swc", false, false, false, "Swc", kChangeId,
         RowColours{highlightText, highlight, std::nullopt}},
        {"a selected changed value stays red on the highlight", false, "REQUIRED-INTERFACE-TREF", false, false, false,
         "REQUIRED-INTERFACE-TREF", kSourceId, RowColours{kRed, highlight, std::nullopt}},
        {"in a session the selected object is filled", true, "REQUIRED-INTERFACE-TREF", false, false, true, "Rp",
         kSourceId, RowColours{kBlack, highlight, highlight}},
        {"in a session its content too, in its own colour", true, "REQUIRED-INTERFACE-TREF", false, false, true,
         "REQUIRED-INTERFACE-TREF", kChangeId, RowColours{kRed, highlight, highlight}},
        {"in a session an unmarked row stays white", true, "REQUIRED-INTERFACE-TREF", false, false, true, "Swc",
         kChangeId, RowColours{kBlack, kWhite, std::nullopt}},
        {"view mode 1 greys the side a decision gives up", true, "", true, true, true, "Swc", kChangeId,
         RowColours{kLightGrey, kWhite, std::nullopt}},
        {"view mode 1 keeps the side a decision keeps", true, "", true, true, true, "Swc", kSourceId,
         RowColours{kBlack, kWhite, std::nullopt}},
        {"without view mode 1 a decision shows no grey", true, "", true, false, true, "Swc", kChangeId,
         RowColours{kBlack, kWhite, std::nullopt}},
        {"the session flag as it is when the row is painted", true, "REQUIRED-INTERFACE-TREF", false, false, false,
         "Rp", kSourceId, RowColours{highlightText, highlight, std::nullopt}},
        {"another tree draws by default", false, "Swc", false, false, false, "Swc", 7, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switched off first, so that the previous case's setting does not reach this case's load,
        // selection or decision.
        view_.decisionColours = false;
        Load(c.developmentSession);
        if (*c.selected != '\0') Node(c.selected).Select();
        if (c.keepAll) {
            ASSERT_TRUE(view_.DecideAll(KeepWorkspaceObject));
        }
        // Both flags change after the rows exist and the decision is made, so the answer must come
        // from the flags as they are now, not from colours stored earlier.
        view_.decisionColours = c.decisionColours;
        view_.developmentSession = c.sessionWhenAsked;
        // For tree 7 the row comes from the source tree and does have a node, so the empty answer
        // in that case is due to the id alone.
        EXPECT_EQ(view_.RowColoursOf(c.treeId, RowOf(c.row, c.treeId == kChangeId ? kChangeId : kSourceId)),
                  c.colours);
    }
}

// Goes through three states, before a load, after it and after Clear, with a row inserted straight
// into the tree and so tied to no node.
TEST_F(WindowTest, WithoutALoadedResultOrANodeRowsDrawByDefault) {
    Open({0, 0, 600, 400});
    HTREEITEM bare = view_.sourceTree()->InsertItem("no node", TVI_ROOT, TVI_LAST);
    EXPECT_EQ(view_.RowColoursOf(kSourceId, bare), std::nullopt);

    Load(false);
    // Shows that the view does answer for a node's row now; without this, the empty answer below
    // could simply mean that nothing was loaded.
    EXPECT_NE(view_.RowColoursOf(kSourceId, RowOf("Swc", kSourceId)), std::nullopt);
    bare = view_.sourceTree()->InsertItem("no node", TVI_ROOT, TVI_LAST);
    EXPECT_EQ(view_.RowColoursOf(kSourceId, bare), std::nullopt);

    view_.Clear();
    // A new row again, since a handle from before Clear need not be valid any more.
    bare = view_.sourceTree()->InsertItem("no node", TVI_ROOT, TVI_LAST);
    EXPECT_EQ(view_.RowColoursOf(kSourceId, bare), std::nullopt);
}

// What comctl32 asks at each stage, and what the view writes back.
TEST_F(WindowTest, AnswersTheTreesCustomDrawQuestions) {
    Open({0, 0, 600, 400});
    Load(true);
    Node("REQUIRED-INTERFACE-TREF").Select();
    const COLORREF highlight = SystemColour(COLOR_HIGHLIGHT);
    // A marker colour that differs from the fixed colours above. Where it is still there
    // afterwards, the view has left the field alone.
    constexpr COLORREF kAsked = RGB(1, 2, 3);
    struct Case {
        const char* name;
        DWORD stage;
        int treeId;
        const char* row;  // "" for none
        LRESULT answer;
        COLORREF text;
        COLORREF background;
        std::optional<COLORREF> fill;
    };
    // CDRF_NOTIFYITEMDRAW before the paint is what makes the control ask about single rows at all;
    // with another answer the row stages would not come. For a row the answer stays CDRF_DODEFAULT
    // even when colours change, because these travel back in the structure.
    const Case cases[] = {
        {"before the paint", CDDS_PREPAINT, kSourceId, "", CDRF_NOTIFYITEMDRAW, kAsked, kAsked, std::nullopt},
        {"after the paint", CDDS_POSTPAINT, kSourceId, "", CDRF_DODEFAULT, kAsked, kAsked, std::nullopt},
        {"after a row", CDDS_ITEMPOSTPAINT, kChangeId, "Rp", CDRF_DODEFAULT, kAsked, kAsked, std::nullopt},
        {"a marked row", CDDS_ITEMPREPAINT, kChangeId, "REQUIRED-INTERFACE-TREF", CDRF_DODEFAULT, kRed, highlight,
         highlight},
        {"an unmarked row", CDDS_ITEMPREPAINT, kSourceId, "Swc", CDRF_DODEFAULT, kBlack, kWhite, std::nullopt},
        {"a row of another tree", CDDS_ITEMPREPAINT, 7, "Swc", CDRF_DODEFAULT, kAsked, kAsked, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeCustomDraw draw;
        draw.stage = c.stage;
        draw.treeId = c.treeId;
        // The stages for the whole paint name no row. For tree 7 a source row is used, as in the
        // colour test.
        draw.row = *c.row == '\0' ? nullptr : RowOf(c.row, c.treeId == kChangeId ? kChangeId : kSourceId);
        draw.textColour = kAsked;
        draw.backgroundColour = kAsked;
        EXPECT_EQ(view_.OnTreeCustomDraw(draw), c.answer);
        EXPECT_EQ(draw.textColour, c.text);
        EXPECT_EQ(draw.backgroundColour, c.background);
        EXPECT_EQ(draw.rowFill, c.fill);
    }
}

#ifdef _WIN32
// The pixels of a BMP file as 0x00RRGGBB, top row first.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Rows lie one after another: at width 600, pixel (5, 2) is at 2 * 600 + 5 = 1205. Nothing is
    // checked, so x and y must lie inside the picture.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a little-endian number of up to four bytes, highest byte first: 58 02 gives 0x0258 = 600.
// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended. The caller makes
// sure that the bytes exist.
std::uint32_t Field(const std::vector<char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Reads a bottom-up 24-bit BMP; empty when the file is anything else.
Bitmap ReadBitmap(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // 54 bytes are the 14-byte file header and the 40-byte info header. The size is tested first,
    // so the fixed offsets read here and below lie inside the data.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || Field(bytes, 28, 2) != 24) return {};
    Bitmap bitmap;
    bitmap.width = static_cast<int>(Field(bytes, 18, 4));
    bitmap.height = static_cast<int>(Field(bytes, 22, 4));
    const std::size_t offset = Field(bytes, 10, 4);
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in
    // (15 + 3) / 4 * 4 = 16.
    const std::size_t stride = (static_cast<std::size_t>(bitmap.width) * 3 + 3) / 4 * 4;
    // A top-down BMP stores a negative height and is turned away here. The last test makes sure
    // that all rows are present before the loop reads them.
    if (bitmap.width <= 0 || bitmap.height <= 0 || bytes.size() < offset + stride * bitmap.height) return {};
    for (int y = 0; y < bitmap.height; ++y) {
        // The last stored row is the top one, so y = 0 reads row height - 1 of the file.
        const std::size_t row = offset + stride * (bitmap.height - 1 - y);
        // A pixel is stored as blue, green, red; read as a little-endian number it becomes
        // 0x00RRGGBB, the form Pixel produces.
        for (int x = 0; x < bitmap.width; ++x) bitmap.pixels.push_back(Field(bytes, row + 3 * x, 3));
    }
    return bitmap;
}

// A COLORREF has red in its lowest byte, so red and blue change places: RGB(255, 0, 0) is
// 0x000000FF and becomes 0x00FF0000. Without this, comparisons with the bitmap would fail for most
// colours.
std::uint32_t Pixel(COLORREF colour) {
    return static_cast<std::uint32_t>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

// Red, or nearly: a smoothed glyph's edge would blend into the background.
bool Reddish(std::uint32_t pixel) {
    // White and the light grey 0xC0C0C0 have enough red too; the limits on green and blue rule
    // them out.
    return (pixel >> 16 & 0xFF) >= 0xC0 && (pixel >> 8 & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

// A row's band in the control's window: the tree's rectangle inside its
// border, at the row's place on the page.
struct Band {
    int left;
    int top;
    // The right and bottom edges are exclusive, as the loops in Count take them.
    int right;
    int bottom;
};

// Counts the rows from the top of the page down to the wanted one. The row must be shown there:
// for one that is null, collapsed away or scrolled off above, the walk runs to the end and the
// band lies below the last row.
Band BandOf(const TreeView& tree, HTREEITEM row) {
    int index = 0;
    for (HTREEITEM n = tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE); n != nullptr && n != row;
         n = tree.GetNextItem(n, TVGN_NEXTVISIBLE)) {
        ++index;
    }
    const WindowRect bounds = tree.Bounds();
    // The 1 skips the tree's border. With rows 16 pixels high, the row at index 3 in a tree at y 0
    // covers 49 up to, but not including, 65.
    const int top = bounds.y + 1 + index * tree.ItemHeight();
    return Band{bounds.x + 1, top, bounds.x + bounds.width - 1, top + tree.ItemHeight()};
}

// Match takes a pixel and says whether it counts. The band must lie inside the bitmap, since At
// does not check.
template <typename Match>
int Count(const Bitmap& bitmap, const Band& band, Match match) {
    int count = 0;
    for (int y = band.top; y < band.bottom; ++y) {
        for (int x = band.left; x < band.right; ++x) count += match(bitmap.At(x, y)) ? 1 : 0;
    }
    return count;
}

// The real trees paint what the view answers: the selected object and its
// content on the highlight across both trees, changed values red on it and
// on white. Searched for in each row's band, not at exact pixels, so that
// the font and the row's inner layout do not matter.
TEST_F(WindowTest, TheWindowShowsMarkedRowsOnTheHighlightAndChangedValuesRed) {
    Open({0, 0, 600, 400});
    Load(true);
    Node("REQUIRED-INTERFACE-TREF").Select();
    const std::string path = test::WriteScratchFile("window.bmp", "");
    ASSERT_TRUE(SaveWindowBitmap(*view_.window(), path));
    const Bitmap bitmap = ReadBitmap(path);
    // ReadBitmap returns 0 x 0 for a file it cannot read, so these assertions also keep the pixel
    // lookups below from running on an empty picture.
    ASSERT_EQ(bitmap.width, 600);
    ASSERT_EQ(bitmap.height, 400);

    const std::uint32_t highlight = Pixel(SystemColour(COLOR_HIGHLIGHT));
    const std::uint32_t white = Pixel(kWhite);
    for (const int treeId : {kSourceId, kChangeId}) {
        const TreeView& tree = treeId == kSourceId ? *view_.sourceTree() : *view_.changeTree();
        SCOPED_TRACE(treeId);
        // INIT-VALUE is neither changed nor selected; it is marked only because it belongs to the
        // same object as the selected reference.
        for (const char* marked : {"Rp", "REQUIRED-INTERFACE-TREF", "INIT-VALUE"}) {
            SCOPED_TRACE(marked);
            const Band band = BandOf(tree, RowOf(marked, treeId));
            const int area = (band.right - band.left) * (band.bottom - band.top);
            // More than half, not all, because text and other parts of the row cover some of the
            // highlight.
            EXPECT_GT(Count(bitmap, band, [&](std::uint32_t pixel) { return pixel == highlight; }), area / 2);
        }
        EXPECT_GT(Count(bitmap, BandOf(tree, RowOf("REQUIRED-INTERFACE-TREF", treeId)), Reddish), 0);
        // The counterpart: white must be found as well, so that a band without highlight or red is
        // shown to be a drawn row and not some other area.
        const Band unmarked = BandOf(tree, RowOf("Swc", treeId));
        EXPECT_EQ(Count(bitmap, unmarked, [&](std::uint32_t pixel) { return pixel == highlight; }), 0);
        EXPECT_GT(Count(bitmap, unmarked, [&](std::uint32_t pixel) { return pixel == white; }), 0);
        EXPECT_EQ(Count(bitmap, unmarked, Reddish), 0);
    }
}

// The picture of the README: the sample in a development session with a
// port selected, left in the build tree as sample-dev-session.bmp.
TEST_F(WindowTest, TheSampleInADevelopmentSessionShowsTheSelectedObjectInBothTrees) {
    Open({0, 0, 600, 400});
    view_.developmentSession = true;
    ASSERT_EQ(view_.DisplayDifferences(std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml"), S_OK);
    DiffTreeNode& port = Node("RpLockRequest");
    port.Select();
    // Takes the port's first child as the changed reference, so the sample must keep that child
    // first; an empty list would make front() undefined.
    const DiffTreeNode& reference = *port.children().front();
    const std::string path = std::string(TESSEL_BINARY_DIR) + "/sample-dev-session.bmp";
    ASSERT_TRUE(SaveWindowBitmap(*view_.window(), path));
    const Bitmap bitmap = ReadBitmap(path);
    const std::uint32_t highlight = Pixel(SystemColour(COLOR_HIGHLIGHT));
    for (const int treeId : {kSourceId, kChangeId}) {
        SCOPED_TRACE(treeId);
        const TreeView& tree = treeId == kSourceId ? *view_.sourceTree() : *view_.changeTree();
        // The cast gives both pointers the same type, without which the list's element type could
        // not be deduced.
        for (const DiffTreeNode* marked : {static_cast<const DiffTreeNode*>(&port), &reference}) {
            const Band band = BandOf(tree, treeId == kSourceId ? marked->insertedSourceRow() : marked->insertedChangeRow());
            const int area = (band.right - band.left) * (band.bottom - band.top);
            EXPECT_GT(Count(bitmap, band, [&](std::uint32_t pixel) { return pixel == highlight; }), area / 2);
        }
        const Band changed = BandOf(tree, treeId == kSourceId ? reference.insertedSourceRow() : reference.insertedChangeRow());
        EXPECT_GT(Count(bitmap, changed, Reddish), 0);
        // Another port, which the selection must leave unmarked in both trees.
        const DiffTreeNode& other = Node("RpCrashSignal");
        const Band unmarked = BandOf(tree, treeId == kSourceId ? other.insertedSourceRow() : other.insertedChangeRow());
        EXPECT_EQ(Count(bitmap, unmarked, [&](std::uint32_t pixel) { return pixel == highlight; }), 0);
    }
}
#else
// The headless trees ask the view as comctl32 does when they paint.
TEST_F(WindowTest, TheHeadlessTreesPaintWhatTheViewAnswers) {
    Open({0, 0, 600, 400});
    Load(true);
    Node("REQUIRED-INTERFACE-TREF").Select();
    for (const int treeId : {kSourceId, kChangeId}) {
        SCOPED_TRACE(treeId);
        auto& tree = dynamic_cast<HeadlessTreeView&>(treeId == kSourceId ? *view_.sourceTree() : *view_.changeTree());
        for (const char* row : {"Rp", "REQUIRED-INTERFACE-TREF", "Swc"}) {
            SCOPED_TRACE(row);
            // One result comes through the tree's own drawing, the other from asking the view
            // directly. Equal colours show that nothing is lost or altered on the way through the
            // custom draw structure.
            const std::optional<TreeCustomDraw> drawn = tree.DrawRow(RowOf(row, treeId));
            const std::optional<RowColours> answer = view_.RowColoursOf(treeId, RowOf(row, treeId));
            // Both must hold a value before they are read below; an empty answer for one of these
            // rows is a failure in itself.
            ASSERT_TRUE(drawn && answer);
            EXPECT_EQ(drawn->textColour, answer->text);
            EXPECT_EQ(drawn->backgroundColour, answer->background);
            EXPECT_EQ(drawn->rowFill, answer->fill);
        }
    }
}
#endif

}  // namespace
}  // namespace tessel
