#include "cli/output/tree_print.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>

#include "cli/output/escape.h"
#include "tree/row_colours.h"

namespace tessel::cli {
namespace {

// The text colour the control draws a row of the node in.
COLORREF NodeColour(const DiffTreeNode* node, bool sourceSide, bool decisionColours) {
    if (node == nullptr) return kBlack;
    return RowTextColour(*node, sourceSide, decisionColours);
}

// Cuts text to at most width display cells (UTF-8 aware), marking a cut with "~".
std::string FitCells(const std::string& text, std::size_t width, std::size_t& used) {
    std::string out;
    used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        if (used + 1 > width) break;
        out.append(text, i, length);
        ++used;
        i += length;
    }
    if (i < text.size() && width > 0) {
        // Replace the last cell with the cut mark.
        std::size_t back = out.size();
        while (back > 0 && (static_cast<unsigned char>(out[back - 1]) & 0xC0) == 0x80) --back;
        if (back > 0) out.erase(back - 1);
        out += '~';
    }
    return out;
}

std::string Styled(const std::string& text, COLORREF colour, bool bold, bool selected, bool useColour) {
    if (!useColour) return text;
    std::string codes;
    if (bold) codes += ";1";
    if (selected) codes += ";7";
    if (colour == kRed) codes += ";31";
    else if (colour != RGB(0, 0, 0)) codes += ";90";
    if (codes.empty()) return text;
    return "\x1b[" + codes.substr(1) + "m" + text + "\x1b[0m";
}

// The cell of one side of a picture line, padded to width cells.
std::string SideCell(const TreeView& tree, const VisibleRow* row, bool sourceSide, std::size_t width,
                     const PrintOptions& options) {
    if (row == nullptr) return std::string(width, ' ');
    const std::string button = !row->hasChildren ? "\u2500 " : (row->expanded ? "\u25BE " : "\u25B8 ");
    std::string prefix = row->lines + button;
    std::size_t used = 0;
    std::string head = FitCells(prefix, width, used);
    std::size_t textUsed = 0;
    // One read of the row: each message costs under Wine.
    const TreeItemInfo item = tree.GetItemInfo(row->row, TVIS_BOLD | TVIS_SELECTED);
    const std::string text = FitCells(EscapeText(item.text, Escape::kControlOnly), width - used, textUsed);
    const COLORREF fg =
        NodeColour(reinterpret_cast<const DiffTreeNode*>(item.data), sourceSide, options.decisionColours);
    return head +
           Styled(text, fg, (item.state & TVIS_BOLD) != 0, (item.state & TVIS_SELECTED) != 0, options.colour) +
           std::string(width - used - textUsed, ' ');
}

// Calls visit(row, info, depth, hasChildren, expanded) for every row whose
// ancestors are all expanded, in display order; info is the row's one read
// (text, image, data and the state bits of stateMask). It follows the tree's
// own links, so that no list of the rows is made and no stack grows with the
// depth. Under Wine every message that names a row searches all rows for it,
// so a row costs one read and its links, and the read of the next row comes
// before the visit, which can then fetch the next node while it works.
template <typename Visit>
void ForEachVisibleRow(const TreeView& tree, UINT stateMask, Visit visit) {
    stateMask |= TVIS_EXPANDED;
    HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT);
    TreeItemInfo info;
    if (row != nullptr) info = tree.GetItemInfo(row, stateMask);
    int depth = 0;
    while (row != nullptr) {
        const HTREEITEM child = tree.GetNextItem(row, TVGN_CHILD);
        const bool expanded = (info.state & TVIS_EXPANDED) != 0;
        HTREEITEM next = nullptr;
        int nextDepth = depth;
        if (child != nullptr && expanded) {
            next = child;
            ++nextDepth;
        } else {
            // Past the row's subtree: its next sibling, else that of the
            // nearest ancestor that has one.
            HTREEITEM at = row;
            next = tree.GetNextItem(at, TVGN_NEXT);
            while (next == nullptr && nextDepth > 0) {
                at = tree.GetNextItem(at, TVGN_PARENT);
                --nextDepth;
                next = tree.GetNextItem(at, TVGN_NEXT);
            }
        }
        TreeItemInfo nextInfo;
        if (next != nullptr) nextInfo = tree.GetItemInfo(next, stateMask);
        visit(row, info, depth, child != nullptr, expanded, reinterpret_cast<const void*>(nextInfo.data));
        row = next;
        info = std::move(nextInfo);
        depth = nextDepth;
    }
}

void AppendNumber(std::string& line, int number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    line.append(digits, end);
}

// As %08X writes it: eight upper-case hexadecimal digits.
void AppendColour(std::string& line, COLORREF colour) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) line += kDigits[(colour >> shift) & 0xF];
}

// Appends fg and bg of a row (" " between them) to line; data is the row's.
using AppendRowColours =
    std::function<void(const TreeView& tree, HTREEITEM row, LPARAM data, bool sourceSide, std::string& line)>;

void DumpTree(const TreeView& tree, const char* name, bool sourceSide, const AppendRowColours& colours,
              TextOutput& out) {
    // Each line is written in one buffer kept from row to row, then handed on.
    std::string line = "tree ";
    line += name;
    line += " vscroll=";
    AppendNumber(line, tree.GetScrollPos(SB_VERT));
    line += " hscroll=";
    AppendNumber(line, tree.GetScrollPos(SB_HORZ));
    line += '\n';
    out += line;
    const HTREEITEM caret = tree.GetNextItem(nullptr, TVGN_CARET);
    int index = 0;
    ForEachVisibleRow(tree, TVIS_BOLD | TVIS_SELECTED, [&](HTREEITEM row, const TreeItemInfo& item, int depth,
                                                          bool hasChildren, bool expanded, const void* nextNode) {
        // The rows' nodes lie all over the tree's memory: fetching the next
        // one while this line is written hides most of the wait for it.
        if (nextNode != nullptr) __builtin_prefetch(nextNode);
        const char flags[] = {!hasChildren ? '.' : (expanded ? '+' : '-'), (item.state & TVIS_BOLD) ? 'B' : '.',
                              (item.state & TVIS_SELECTED) ? 'S' : '.', row == caret ? 'C' : '.', ' '};
        line.clear();
        AppendNumber(line, index++);
        line += ' ';
        AppendNumber(line, depth);
        line += ' ';
        line.append(flags, sizeof flags);
        AppendNumber(line, item.image);
        line += ' ';
        colours(tree, row, item.data, sourceSide, line);
        line += ' ';
        AppendEscaped(line, item.text, Escape::kBackslashes);
        line += '\n';
        out += line;
    });
}

void WriteDump(const TreeView& source, const TreeView& change, const AppendRowColours& colours, TextOutput& out) {
    DumpTree(source, "source", true, colours, out);
    DumpTree(change, "change", false, colours, out);
}

}  // namespace

void WriteDump(const TreeView& source, const TreeView& change, bool decisionColours, TextOutput& out) {
    WriteDump(source, change, [decisionColours](const TreeView&, HTREEITEM, LPARAM data, bool sourceSide,
                                                std::string& line) {
        AppendColour(line, NodeColour(reinterpret_cast<const DiffTreeNode*>(data), sourceSide, decisionColours));
        line += ' ';
        AppendColour(line, kWhite);
    }, out);
}

std::string DumpTrees(const TreeView& source, const TreeView& change, bool decisionColours) {
    std::string text;
    TextOutput out(text);
    WriteDump(source, change, decisionColours, out);
    return text;
}

std::string DumpTrees(const TreeView& source, const TreeView& change, const RowColourText& colours) {
    std::string text;
    TextOutput out(text);
    WriteDump(source, change, [&colours](const TreeView& tree, HTREEITEM row, LPARAM, bool sourceSide,
                                         std::string& line) {
        line += colours(tree, row, sourceSide);
    }, out);
    return text;
}

void WritePicture(const TreeView& source, const TreeView& change, const PrintOptions& options, TextOutput& out) {
    const std::vector<VisibleRow> left = VisibleRows(source);
    const std::vector<VisibleRow> right = VisibleRows(change);
    const std::size_t half = static_cast<std::size_t>(std::max(options.width - 3, 20)) / 2;
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        out += SideCell(source, i < left.size() ? &left[i] : nullptr, true, half, options);
        out += " \u2502 ";
        std::string cell = SideCell(change, i < right.size() ? &right[i] : nullptr, false, half, options);
        while (!cell.empty() && cell.back() == ' ') cell.pop_back();
        out += cell;
        out += '\n';
    }
}

std::string PrintTrees(const TreeView& source, const TreeView& change, const PrintOptions& options) {
    std::string text;
    TextOutput out(text);
    WritePicture(source, change, options, out);
    return text;
}

}  // namespace tessel::cli
