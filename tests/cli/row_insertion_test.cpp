// Rows inserted when first needed show exactly what rows inserted all at once
// show, and the two trees of each view show the same rows at the same place:
// random results through random sequences of filters, expansions, collapses,
// selections, decisions and every input a person gives (keys, clicks on rows
// and buttons, double and right clicks, the wheel, the thumb, resizing), in
// and out of a development session, both ways, compared after every step.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli/output/tree_print.h"
#include "control/diff_view.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "tree/tree_rows.h"

namespace tessel {
namespace {

// Builds a random AUTOSAR-shaped result body: packages, objects of several
// kinds, ports, containers and parameter values, some without short-names
// so that siblings compare equal, kinds consistent with their parents.
class RandomResult {
public:
    explicit RandomResult(unsigned seed) : random_(seed) {}

    std::string Body() {
        std::string body = "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\">";
        for (int i = Pick(1, 2); i > 0; --i) {
            const char* kind = Kind("CHANGED");
            body += Open(kind, "AR-PACKAGE", Name()) + Open(kind, "ELEMENTS", "");
            for (int j = Pick(1, 4); j > 0; --j) Element(body, Kind(kind), 0);
            body += Close(kind) + Close(kind);
        }
        return body + "</CHANGED></CHANGED>";
    }

private:
    // Objects, and levels that are no objects, where leaves count by the
    // any-leaf rule.
    static constexpr std::array<const char*, 7> kTop = {
        "APPLICATION-SW-COMPONENT-TYPE", "SENDER-RECEIVER-INTERFACE", "CONSTANT-SPECIFICATION",
        "ECUC-MODULE-CONFIGURATION-VALUES", "COMPU-METHOD", "CONTAINERS", "SUB-CONTAINERS"};
    static constexpr std::array<const char*, 12> kInner = {
        "PORTS", "P-PORT-PROTOTYPE", "R-PORT-PROTOTYPE", "CONTAINERS", "ECUC-CONTAINER-VALUE", "SUB-CONTAINERS",
        "PARAMETER-VALUES", "ECUC-NUMERICAL-PARAM-VALUE", "Parent-Path", "CATEGORY", "DESC", "INIT-VALUE"};

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A child's kind: inside an added, removed or equal element only the same.
    const char* Kind(const char* parent) {
        if (std::string(parent) != "CHANGED") return parent;
        static constexpr std::array<const char*, 6> kinds = {"CHANGED", "CHANGED", "ADDED",
                                                              "REMOVED", "EQUAL",   "EQUAL"};
        return kinds[static_cast<std::size_t>(Pick(0, kinds.size() - 1))];
    }

    // Few names, often none: equal names and nameless siblings are common.
    std::string Name() {
        const int n = Pick(0, 5);
        return n < 2 ? "" : "N" + std::to_string(n);
    }

    static std::string Open(const char* kind, const char* tag, const std::string& name) {
        std::string open = std::string("<") + kind + " type=\"" + tag + "\"";
        if (!name.empty()) open += " short-name=\"" + name + "\"";
        return open + ">";
    }
    static std::string Close(const char* kind) { return std::string("</") + kind + ">"; }

    void Leaf(std::string& body, const char* kind) {
        const std::string value = std::to_string(Pick(0, 3));
        const std::string k = kind;
        if (k == "CHANGED") body += "<OLD>a" + value + "</OLD><NEW>b" + value + "</NEW>";
        else if (k == "ADDED") body += "<NEW>n" + value + "</NEW>";
        else if (k == "REMOVED") body += "<OLD>o" + value + "</OLD>";
        else body += "<VALUE>v" + value + "</VALUE>";
    }

    // Depth is bounded, so the recursion stays shallow.
    void Element(std::string& body, const char* kind, int depth) {
        const char* tag = depth == 0 ? kTop[static_cast<std::size_t>(Pick(0, kTop.size() - 1))]
                                     : kInner[static_cast<std::size_t>(Pick(0, kInner.size() - 1))];
        body += Open(kind, tag, Name());
        const int children = depth >= 4 || ++elements_ > 150 ? 0 : Pick(0, 4);
        if (children == 0) Leaf(body, kind);
        for (int i = 0; i < children; ++i) Element(body, Kind(kind), depth + 1);
        body += Close(kind);
    }

    std::mt19937 random_;
    int elements_ = 0;
};

constexpr std::array<WPARAM, 8> kKeys = {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};

constexpr std::array<MergeObjectState, 3> kStates = {KeepWorkspaceObject, OverwriteWorkspaceObject,
                                                    MergeWorkspaceObjectImport};

// One view of the pair.
struct ViewUnderTest {
    DiffView view;

    TreeView& Tree(bool source) const { return source ? *view.sourceTree() : *view.changeTree(); }
    std::vector<VisibleRow> Rows() const { return VisibleRows(*view.sourceTree()); }
    DiffTreeNode* NodeOfRow(std::size_t index) const {
        const std::vector<VisibleRow> rows = Rows();
        if (index >= rows.size()) return nullptr;
        return reinterpret_cast<DiffTreeNode*>(view.sourceTree()->GetItemData(rows[index].row));
    }
    std::string Dump() const { return cli::DumpTrees(*view.sourceTree(), *view.changeTree(), view.decisionColours); }
    // Where the user sees the trees apart: the nodes of the rows that show,
    // in order, whether each is open, and the first visible row. Empty when
    // the two trees are in step.
    std::string Misalignment() const {
        const TreeView& source = *view.sourceTree();
        const TreeView& change = *view.changeTree();
        const std::vector<VisibleRow> left = VisibleRows(source);
        const std::vector<VisibleRow> right = VisibleRows(change);
        if (left.size() != right.size()) {
            return std::to_string(left.size()) + " rows against " + std::to_string(right.size());
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (source.GetItemData(left[i].row) != change.GetItemData(right[i].row)) {
                return "row " + std::to_string(i) + " shows different nodes";
            }
            if (left[i].expanded != right[i].expanded) return "row " + std::to_string(i) + " is open on one side";
        }
        const HTREEITEM leftTop = source.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
        const HTREEITEM rightTop = change.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
        const LPARAM leftNode = leftTop == nullptr ? 0 : source.GetItemData(leftTop);
        const LPARAM rightNode = rightTop == nullptr ? 0 : change.GetItemData(rightTop);
        if (leftNode != rightNode || source.GetScrollPos(SB_VERT) != change.GetScrollPos(SB_VERT)) {
            return "first rows " + std::to_string(source.GetScrollPos(SB_VERT)) + " and " +
                   std::to_string(change.GetScrollPos(SB_VERT)) + " pages " + std::to_string(source.VisibleCount()) +
                   " " + std::to_string(change.VisibleCount()) + " rows " + std::to_string(left.size()) +
                   (leftNode == rightNode ? " same node" : " other nodes");
        }
        return {};
    }
    // The row on the page at offset from its top, or null.
    HTREEITEM RowOnPage(bool source, int offset) const {
        const TreeView& tree = Tree(source);
        HTREEITEM row = tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
        for (; row != nullptr && offset > 0; --offset) row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
        return row;
    }
    // A point on a row of the page: its label, or its expand button.
    std::optional<POINT> PointOnRow(bool source, int offset, bool button) const {
        const TreeView& tree = Tree(source);
        const HTREEITEM row = RowOnPage(source, offset);
        const std::optional<WindowRect> text = row == nullptr ? std::nullopt : tree.ItemRect(row, true);
        if (!text || text->y + text->height > tree.VisibleCount() * tree.ItemHeight()) return std::nullopt;
        int depth = 0;
        for (HTREEITEM n = row; n != nullptr; n = tree.GetNextItem(n, TVGN_PARENT)) ++depth;
        const int x = button ? depth * tree.Indent() - tree.Indent() / 2 - tree.GetScrollPos(SB_HORZ)
                             : std::max(text->x, 0) + 4;
        return POINT{x, text->y + text->height / 2};
    }
    std::string SelectedText() const {
        return view.SelectedText({.source = true, .change = true, .children = true, .selectedOnly = true})
            .value_or("(none)");
    }
};

// The two views: rows inserted when first needed, and all at once.
class ViewPair {
public:
    // False when there are no tree-view windows.
    bool Open() {
        lazy_.view.rowInsertion = RowInsertion::kWhenNeeded;
        eager_.view.rowInsertion = RowInsertion::kAll;
        for (ViewUnderTest* side : {&lazy_, &eager_}) {
            if (!side->view.OpenWindow(HostWindow::Create())) return false;
            // A page of a few rows: most steps happen scrolled.
            side->view.window()->SetBounds(WindowRect{0, 0, 300, 110});
        }
        return true;
    }

    // The window of both views at a new height, which makes a new page.
    void Resize(int height) {
        Both([height](ViewUnderTest& side) { side.view.window()->SetBounds(WindowRect{0, 0, 300, height}); });
    }

    // Does the same to both views.
    template <typename Step>
    void Both(Step step) {
        step(lazy_);
        step(eager_);
    }

    // A step on the node of a visible row, the same row in both views.
    template <typename Step>
    void OnRow(std::size_t index, Step step) {
        DiffTreeNode* lazyNode = lazy_.NodeOfRow(index);
        DiffTreeNode* eagerNode = eager_.NodeOfRow(index);
        ASSERT_EQ(lazyNode == nullptr, eagerNode == nullptr);
        if (lazyNode == nullptr) return;
        step(lazy_, *lazyNode);
        step(eager_, *eagerNode);
    }

    const ViewUnderTest& lazy() const { return lazy_; }
    const ViewUnderTest& eager() const { return eager_; }

private:
    ViewUnderTest lazy_;
    ViewUnderTest eager_;
};

// One random result through random steps in both views.
void RunRandomSteps(ViewPair& views, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    const bool development = seed % 2 == 0;
    const std::string path = test::WriteScratchFile("rows-" + std::to_string(seed) + ".xml",
                                                    test::ResultDocument(RandomResult(seed).Body()));
    views.Both([&](ViewUnderTest& side) {
        side.view.developmentSession = development;
        side.view.decisionColours = development;
        if (seed % 3 == 0) side.view.rules.hidingTags = {"PORTS", "CONTAINERS"};
        if (seed % 3 == 1) side.view.rules.ignoringTags = {"PARAMETER-VALUES"};
        ASSERT_EQ(side.view.DisplayDifferences(path), S_OK);
    });
    ASSERT_EQ(views.lazy().Dump(), views.eager().Dump()) << "after the load, seed " << seed;
    ASSERT_EQ(views.lazy().Misalignment(), "") << "after the load, seed " << seed;

    for (int step = 0; step < 60; ++step) {
        const int rowCount = static_cast<int>(views.lazy().Rows().size());
        const auto row = static_cast<std::size_t>(pick(0, std::max(rowCount - 1, 0)));
        const int action = pick(0, 20);
        switch (action) {
            case 0:
            case 1: {
                const int flag = pick(0, 4);
                views.Both([&](ViewUnderTest& side) {
                    FilterFlags& f = side.view.filters;
                    bool* flags[] = {&f.showChanges, &f.showAdded, &f.showRemoved, &f.showEqual,
                                     &f.showParentPathChanges};
                    *flags[flag] = !*flags[flag];
                    side.view.UpdateView();
                });
                break;
            }
            case 2: views.OnRow(row, [](ViewUnderTest&, DiffTreeNode& node) { node.ExpandPair({}); }); break;
            case 3:
                views.OnRow(row, [](ViewUnderTest&, DiffTreeNode& node) { node.ExpandPair(Expansion::kRecursive); });
                break;
            case 4: views.OnRow(row, [](ViewUnderTest&, DiffTreeNode& node) { node.CollapsePair(); }); break;
            case 5: views.OnRow(row, [](ViewUnderTest&, DiffTreeNode& node) { node.Select(); }); break;
            case 6: {
                // The user's toggle of a row in one tree, which the view pairs.
                const bool source = pick(0, 1) == 0;
                views.OnRow(row, [source](ViewUnderTest& side, DiffTreeNode& node) {
                    side.Tree(source).Expand(source ? node.EnsureSourceRow() : node.EnsureChangeRow(), TVE_TOGGLE);
                });
                break;
            }
            case 7: {
                const WPARAM key = pick(0, 1) == 0 ? VK_DOWN : VK_RIGHT;
                views.Both([key](ViewUnderTest& side) {
                    side.view.sourceTree()->SendInput(WM_KEYDOWN, key, 0);
                    side.view.sourceTree()->SendInput(WM_KEYUP, key, 0);
                });
                break;
            }
            case 8: {
                const WPARAM code = pick(0, 1) == 0 ? SB_LINEDOWN : SB_PAGEDOWN;
                views.Both([code](ViewUnderTest& side) { side.view.sourceTree()->SendInput(WM_VSCROLL, code, 0); });
                break;
            }
            case 9:
                views.Both([](ViewUnderTest& side) { side.view.sourceTree()->SendInput(WM_VSCROLL, SB_TOP, 0); });
                break;
            case 10: {
                const MergeObjectState state = kStates[static_cast<std::size_t>(pick(0, kStates.size() - 1))];
                views.Both([state](ViewUnderTest& side) { side.view.DecideSelected(state); });
                break;
            }
            case 11: {
                const MergeObjectState state = kStates[static_cast<std::size_t>(pick(0, kStates.size() - 1))];
                views.Both([state](ViewUnderTest& side) { side.view.DecideAll(state); });
                break;
            }
            case 12:
                if (pick(0, 3) == 0) views.Both([](ViewUnderTest& side) { ExpandAll(*side.view.rootNode()); });
                break;
            case 13: views.Both([](ViewUnderTest& side) { side.view.Rebuild(); }); break;
            case 14:
            case 15: {
                // Any of the eight keys, pressed and released in either tree.
                const bool source = pick(0, 1) == 0;
                const WPARAM key = kKeys[static_cast<std::size_t>(pick(0, kKeys.size() - 1))];
                views.Both([source, key](ViewUnderTest& side) {
                    side.Tree(source).SendInput(WM_KEYDOWN, key, 1);
                    side.Tree(source).SendInput(WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
                });
                break;
            }
            case 16: {
                // A click on a label or a button of the page, a double click or a right click.
                const bool source = pick(0, 1) == 0;
                const int offset = pick(0, 6);
                const int kind = pick(0, 3);
                const std::optional<POINT> point = views.lazy().PointOnRow(source, offset, kind == 1);
                if (!point) break;
                ASSERT_EQ(point->y, views.eager().PointOnRow(source, offset, kind == 1).value_or(POINT{}).y);
                views.Both([&](ViewUnderTest& side) {
                    TreeView& tree = side.Tree(source);
                    if (kind == 3) {
                        tree.PressAndRelease(WM_RBUTTONDOWN, WM_RBUTTONUP, *point);
                    } else {
                        tree.PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, *point);
                        if (kind == 2) tree.PressAndRelease(WM_LBUTTONDBLCLK, WM_LBUTTONUP, *point);
                    }
                });
                break;
            }
            case 17: {
                const bool source = pick(0, 1) == 0;
                const short delta = static_cast<short>(pick(-2, 2) * 60);
                views.Both([source, delta](ViewUnderTest& side) {
                    side.Tree(source).SendInput(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
                });
                break;
            }
            case 18: {
                // The thumb dragged to a position and let go.
                const bool source = pick(0, 1) == 0;
                const auto position = static_cast<WORD>(pick(0, std::max(rowCount, 1)));
                views.Both([source, position](ViewUnderTest& side) {
                    side.Tree(source).SendInput(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), 0);
                    side.Tree(source).SendInput(WM_VSCROLL, SB_ENDSCROLL, 0);
                });
                break;
            }
            case 19: views.Resize(pick(3, 12) * 16 + 20); break;
            default: {
                const MergeObjectState state = kStates[static_cast<std::size_t>(pick(0, kStates.size() - 1))];
                views.Both([state](ViewUnderTest& side) { side.view.DecideSelected(state); });
                break;
            }
        }
        ASSERT_EQ(views.lazy().Dump(), views.eager().Dump()) << "seed " << seed << ", step " << step << ", action " << action;
        ASSERT_EQ(views.lazy().Misalignment(), "") << "seed " << seed << ", step " << step << ", action " << action;
        ASSERT_EQ(views.eager().Misalignment(), "") << "seed " << seed << ", step " << step << ", action " << action;
        ASSERT_EQ(views.lazy().Tree(true).GetScrollPos(SB_VERT), views.eager().Tree(true).GetScrollPos(SB_VERT))
            << "seed " << seed << ", step " << step << ", action " << action;
        ASSERT_EQ(views.lazy().SelectedText(), views.eager().SelectedText()) << "seed " << seed << ", step " << step;
    }
}

// Siblings that compare equal stay in the order the sorts of earlier passes
// left them in, also when their rows are inserted only later: inside the
// removed description, which shows collapsed, the definition shown first
// stays before the parameter value shown by a later pass.
TEST(RowInsertionTest, SiblingsThatCompareEqualKeepTheOrderOfThePassesThatShowedThem) {
    ViewPair views;
    if (!views.Open()) GTEST_SKIP() << "no tree-view windows";
    const std::string path = test::WriteScratchFile(
        "rows-equal-siblings.xml",
        test::ResultDocument(
            "<CHANGED type=\"AUTOSAR\"><CHANGED type=\"AR-PACKAGES\"><CHANGED type=\"AR-PACKAGE\" short-name=\"Pkg\">"
            "<CHANGED type=\"ELEMENTS\"><CHANGED type=\"APPLICATION-SW-COMPONENT-TYPE\" short-name=\"Swc\">"
            "<EQUAL type=\"P-PORT-PROTOTYPE\" short-name=\"Pe\"><VALUE>e</VALUE></EQUAL>"
            "<REMOVED type=\"DESC\"><REMOVED type=\"PARAMETER-VALUES\">"
            "<REMOVED type=\"ECUC-NUMERICAL-PARAM-VALUE\"><OLD>1</OLD></REMOVED>"
            "<REMOVED type=\"DEFINITION-REF\"><OLD>/d</OLD></REMOVED>"
            "</REMOVED></REMOVED></CHANGED></CHANGED></CHANGED></CHANGED></CHANGED>"));
    views.Both([&](ViewUnderTest& side) {
        side.view.filters.showChanges = false;
        side.view.filters.showRemoved = false;
        side.view.filters.showEqual = true;
        ASSERT_EQ(side.view.DisplayDifferences(path), S_OK);
        side.view.filters.showRemoved = true;
        side.view.UpdateView();
        ExpandAll(*side.view.rootNode());
    });
    ASSERT_EQ(views.lazy().Dump(), views.eager().Dump());
    const std::string dump = views.lazy().Dump();
    EXPECT_LT(dump.find("DEFINITION-REF"), dump.find("ECUC-NUMERICAL-PARAM-VALUE")) << dump;
}


// Seed 270 has a step where rows go while the trees are scrolled to their
// end, and rows not inserted go after them.
TEST(RowInsertionTest, LazyRowsShowWhatAllRowsShowAfterEveryStep) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 270u}) {
        ViewPair views;
        if (!views.Open()) GTEST_SKIP() << "no tree-view windows";
        RunRandomSteps(views, seed);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tessel
