/*
 * Turns the state of a session into lines of styled spans: a title bar, the names of the two
 * files, the rows of both trees side by side, a status line and the key line. The pieces go
 * through Fit, which cuts or pads them to their width, so the lines come out equally wide. The
 * drawing asks the session afresh each time and keeps nothing between two pictures.
 */
#include "cli/browse/browse_screen.h"

#include <algorithm>
#include <optional>

#include "cli/output/escape.h"
#include "tree/row_colours.h"

namespace tessel::cli {
namespace {

constexpr const char* kDivider = "|";

// The number of bytes in the UTF-8 character that begins with this byte. A stray continuation byte
// counts as one, so a walk over broken text still moves forward.
std::size_t LeadLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Drops the last character of the spans' text for the cut mark "~".
void MarkCut(std::vector<BrowseSpan>& spans) {
    // Goes from the back past empty spans, because the cut may fall exactly between two spans.
    // With "abcd" and "ef" in four cells the second span is emptied, and the mark goes into the
    // first: "abc~".
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        std::string& text = span->text;
        if (text.empty()) continue;
        // Steps back over continuation bytes to the start of the last character, so that none is
        // left half there. For "a" and a two-byte character, back goes from 3 to 2, and the text
        // is replaced from byte 1 on: "a~".
        std::size_t back = text.size();
        while (back > 1 && (static_cast<unsigned char>(text[back - 1]) & 0xC0) == 0x80) --back;
        text.replace(back - 1, std::string::npos, "~");
        return;
    }
}

// Spans cut or padded to exactly width cells.
std::vector<BrowseSpan> Fit(std::vector<BrowseSpan> spans, int width) {
    // For example, "abcdef" in four cells keeps "abcd" and becomes "abc~", while "ab" stays as it
    // is and gets a span of two blanks behind it. A negative width counts as zero.
    std::vector<BrowseSpan> out;
    std::size_t left = static_cast<std::size_t>(std::max(width, 0));
    bool cut = false;
    for (BrowseSpan& span : spans) {
        std::size_t i = 0;
        while (i < span.text.size() && left > 0) {
            i += LeadLength(static_cast<unsigned char>(span.text[i]));
            --left;
        }
        cut = i < span.text.size();
        // A character broken off at the end of the text lets i run past the size; without the
        // minimum, resize would add null bytes.
        span.text.resize(std::min(i, span.text.size()));
        out.push_back(std::move(span));
        if (cut) break;
    }
    if (cut) MarkCut(out);
    if (left > 0) out.push_back(BrowseSpan{std::string(left, ' '), {}});
    return out;
}

void Append(std::vector<BrowseSpan>& line, std::vector<BrowseSpan> part) {
    for (BrowseSpan& span : part) line.push_back(std::move(span));
}

// A row's style as the control paints it.
BrowseStyle RowStyle(ScriptTarget& target, const TreeView& tree, HTREEITEM row) {
    BrowseStyle style;
    style.bold = tree.GetItemState(row, TVIS_BOLD) != 0;
    const std::optional<PaintColours> colours = target.ColoursOf(tree, row);
    // Without colours for the row, the tree's own selection state decides the highlight and the
    // ink stays the default.
    if (!colours) {
        style.highlight = tree.GetItemState(row, TVIS_SELECTED) != 0;
        return style;
    }
    style.highlight = colours->background != kWhite;
    // White text on a highlighted row is the ordinary look of a selection, so it keeps the default
    // ink. Other colours that are neither red nor black become grey.
    if (colours->text == kRed) style.ink = BrowseInk::kRed;
    else if (colours->text != kBlack && !(style.highlight && colours->text == kWhite)) style.ink = BrowseInk::kGrey;
    return style;
}

std::vector<BrowseSpan> PaneRow(ScriptTarget& target, const TreeView& tree, HTREEITEM row, int width, bool colour) {
    if (row == nullptr) return Fit({}, width);
    const BrowseStyle style = RowStyle(target, tree, row);
    // The two mark cells are there with colours too, as blanks, so that rows stand in the same
    // columns either way. The cursor column and the test for a click on the expand mark count them
    // as kRowMarkCells, so the widths must agree.
    std::string marks = "  ";
    if (!colour) {
        marks[0] = style.highlight ? '>' : ' ';
        // One cell has to carry ink and weight, so the ink goes first: a bold red row shows '*'
        // and not '#'.
        if (style.ink == BrowseInk::kRed) marks[1] = '*';
        else if (style.ink == BrowseInk::kGrey) marks[1] = '~';
        else if (style.bold) marks[1] = '#';
    }
    const bool hasChildren = tree.GetNextItem(row, TVGN_CHILD) != nullptr;
    const char* expand = !hasChildren ? "  " : (tree.GetItemState(row, TVIS_EXPANDED) != 0 ? "- " : "+ ");
    const auto indent = static_cast<std::size_t>((RowDepth(tree, row) - 1) * kIndentCells);
    std::string head = marks + std::string(indent, ' ') + expand;
    // The label is escaped before Fit counts its cells, so the width is that of the text really
    // shown.
    BrowseSpan label{EscapeText(tree.GetItemText(row), Escape::kControlOnly), colour ? style : BrowseStyle{}};
    return Fit({BrowseSpan{std::move(head), {}}, std::move(label)}, width);
}

std::string FilterText(const BrowseFilters& filters) {
    const auto one = [](bool on, const char* name) { return std::string(on ? " +" : " -") + name; };
    return "filters:" + one(filters.changes, "changes") + one(filters.added, "added") +
           one(filters.removed, "removed") + one(filters.equal, "equal") + one(filters.parentPath, "parent-path");
}

std::vector<BrowseSpan> PaneTitle(const char* side, const std::string& name, bool focused, int width) {
    return Fit({BrowseSpan{std::string(focused ? "> " : "  ") + side + ": " + name, {.bold = focused}}}, width);
}

}  // namespace

// The two lines pushed before the rows are the ones BrowseGeometry::kPaneTop has to allow for: the
// cursor line here and the mouse handling in BrowseSession count from it. A line added above the
// panes must change it too.
BrowseScreen DrawScreen(BrowseSession& session, bool colour) {
    const BrowseGeometry& geometry = session.geometry();
    BrowseScreen screen;
    const BrowseStyle bar{.bar = true};

    std::string title = " " + FilterText(session.Filters());
    if (session.developmentSession()) title += "  development session";
    if (session.decisionColours()) title += ", decision colours";
    title += "  " + session.title();
    screen.lines.push_back(Fit({BrowseSpan{std::move(title), bar}}, geometry.columns));

    const auto [master, modified] = session.FileNames();
    std::vector<BrowseSpan> names =
        PaneTitle("master", master, session.focus() == BrowsePane::kSource, geometry.LeftWidth());
    names.push_back(BrowseSpan{kDivider, {}});
    Append(names, PaneTitle("modified", modified, session.focus() == BrowsePane::kChange, geometry.RightWidth()));
    screen.lines.push_back(std::move(names));

    TreeView& source = session.Tree(BrowsePane::kSource);
    TreeView& change = session.Tree(BrowsePane::kChange);
    HTREEITEM left = source.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    HTREEITEM right = change.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    const TreeView& focused = session.Tree(session.focus());
    const HTREEITEM caret = focused.GetNextItem(nullptr, TVGN_CARET);
    // Each side steps through its own tree. Once a side has run out of rows its handle stays null,
    // and PaneRow fills the remaining lines with blanks.
    for (int i = 0; i < geometry.PaneRows(); ++i) {
        std::vector<BrowseSpan> line = PaneRow(session.target(), source, left, geometry.LeftWidth(), colour);
        line.push_back(BrowseSpan{kDivider, {}});
        Append(line, PaneRow(session.target(), change, right, geometry.RightWidth(), colour));
        const HTREEITEM shown = session.focus() == BrowsePane::kSource ? left : right;
        // Without the null test, a tree without a caret would match the blank lines below its last
        // row.
        if (caret != nullptr && shown == caret) {
            screen.cursorLine = BrowseGeometry::kPaneTop + i;
            screen.cursorColumn = (session.focus() == BrowsePane::kSource ? 0 : geometry.RightLeft()) + kRowMarkCells +
                                  (RowDepth(focused, caret) - 1) * kIndentCells;
        }
        screen.lines.push_back(std::move(line));
        if (left != nullptr) left = source.GetNextItem(left, TVGN_NEXTVISIBLE);
        if (right != nullptr) right = change.GetNextItem(right, TVGN_NEXTVISIBLE);
    }

    // An open question hides the message, and a message hides the selection, which shows only when
    // there is nothing more urgent to say.
    std::string status = session.Prompt();
    if (status.empty()) status = session.message();
    if (status.empty()) {
        const auto selected = session.Selected();
        status = selected ? "<" + selected->second + ">  " + selected->first : "nothing selected";
    }
    screen.lines.push_back(Fit({BrowseSpan{" " + EscapeText(status, Escape::kControlOnly), {}}}, geometry.columns));
    screen.lines.push_back(Fit({BrowseSpan{" " + KeyLine(), bar}}, geometry.columns));
    return screen;
}

BrowseScreen DrawLoading(const BrowseGeometry& geometry, const std::string& name) {
    BrowseScreen screen;
    screen.lines.push_back(
        Fit({BrowseSpan{"loading " + EscapeText(name, Escape::kControlOnly) + "\u2026", {}}}, geometry.columns));
    // Starts at 1 because the loading text is already the first line; the blank lines overwrite
    // what the terminal showed before.
    for (int i = 1; i < geometry.lines; ++i) screen.lines.push_back(Fit({}, geometry.columns));
    return screen;
}

std::string ScreenText(const BrowseScreen& screen) {
    std::string out;
    for (const auto& line : screen.lines) {
        std::string text;
        for (const BrowseSpan& span : line) text += span.text;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text;
        out += '\n';
    }
    return out;
}

}  // namespace tessel::cli
