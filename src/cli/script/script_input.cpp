/*
 * Runs the script commands that act on one tree or report what the trees show. A command on one
 * tree goes through TreeOf, which checks the token count and picks the tree, then has its value
 * read as a number or key before the input helper is called. The scroll and caret commands go
 * through ShowBoth instead and write to context.out. An empty string returned means success, and
 * other text is the error to report. ShownRow and IndexOf count along the same walk, so a row
 * number that caret prints can be given back to click or row.
 */
#include "cli/script/script_input.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "cli/hosting/tree_input.h"

namespace tessel::cli {
namespace {

// Names match exactly, case included: "down" is not found here and then fails the 0x form as well.
constexpr std::array<std::pair<std::string_view, WPARAM>, 8> kKeys = {{{"DOWN", VK_DOWN},
                                                                       {"UP", VK_UP},
                                                                       {"LEFT", VK_LEFT},
                                                                       {"RIGHT", VK_RIGHT},
                                                                       {"PRIOR", VK_PRIOR},
                                                                       {"NEXT", VK_NEXT},
                                                                       {"HOME", VK_HOME},
                                                                       {"END", VK_END}}};

std::optional<WPARAM> ParseKey(const Token& token) {
    // A quoted word is no key, even if its text is DOWN.
    if (token.quoted) return std::nullopt;
    for (const auto& [name, key] : kKeys) {
        if (token.text == name) return key;
    }
    const std::string& text = token.text;
    // One or two characters may follow the prefix: 0x9 and 0x2E go on to the conversion, while
    // 0x100 has five characters and is refused.
    if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    char* end = nullptr;
    const unsigned long code = std::strtoul(text.c_str() + 2, &end, 16);
    // strtoul stops at the first character it cannot use, so 0x2G leaves end on the G and is
    // refused. Zero is refused too, which makes 0x00 no key.
    if (*end != '\0' || code == 0) return std::nullopt;
    return static_cast<WPARAM>(code);
}

// The row at index among the rows shown, or null.
HTREEITEM ShownRow(const TreeView& tree, long index) {
    HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT);
    // Index 2 takes two steps from the first row. The walk also ends when the rows run out, which
    // leaves row null.
    for (; row != nullptr && index > 0; --index) row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
    // A negative index skips the loop and would otherwise return the first row, so the index must
    // have come down to exactly 0.
    return index == 0 ? row : nullptr;
}

// The reverse of ShownRow, found by walking from the first row, so the cost grows with the row's
// position. A row the walk does not meet, such as one below a collapsed parent, gives -1.
long IndexOf(const TreeView& tree, HTREEITEM wanted) {
    long index = 0;
    for (HTREEITEM row = ShownRow(tree, 0); row != nullptr; row = tree.GetNextItem(row, TVGN_NEXTVISIBLE), ++index) {
        if (row == wanted) return index;
    }
    return -1;
}

void PrintRow(std::ostream& out, const char* side, const TreeView& tree, HTREEITEM row) {
    out << side << " " << IndexOf(tree, row);
    // Children are tested before the expanded bit, so a childless row prints leaf whatever that
    // bit says. A full line reads like "source 3 collapsed selected Name".
    if (tree.GetNextItem(row, TVGN_CHILD) == nullptr) {
        out << " leaf";
    } else {
        out << (tree.GetItemState(row, TVIS_EXPANDED) != 0 ? " expanded" : " collapsed");
    }
    if (tree.GetItemState(row, TVIS_SELECTED) != 0) out << " selected";
    out << " " << tree.GetItemText(row) << "\n";
}

// The click a command names.
RowClick ClickOf(std::string_view command) {
    if (command == "dblclick") return RowClick::kDouble;
    if (command == "rclick") return RowClick::kRight;
    if (command == "button") return RowClick::kExpandButton;
    // This is plain click, and also the answer for a name not tested above.
    return RowClick::kLeft;
}

// The tree a command's first token names, for a command of count tokens;
// null with the answer why there is none.
TreeView* TreeOf(ScriptContext& context, const ScriptLine& line, std::size_t count, std::string& error) {
    const std::vector<Token>& tokens = line.tokens;
    // The count includes the tree's own token. It is compared first so that tokens[0] is read only
    // once the size is known, and callers that pass 2 may index tokens[1] after a non-null answer.
    if (tokens.size() != count || tokens[0].quoted) {
        error = std::string(line.name) + (count == 1 ? " takes a tree" : " takes a tree and a value");
        return nullptr;
    }
    if (tokens[0].text == "source") return &context.target.SourceTree();
    if (tokens[0].text == "change") return &context.target.ChangeTree();
    error = "the tree is source or change";
    return nullptr;
}

// Each tree's line of what the command shows.
template <typename ShowTree>
std::string ShowBoth(ScriptContext& context, const ScriptLine& line, ShowTree show) {
    // The callback runs before this returns, so the callers' lambdas can hold the context by
    // reference.
    if (!line.tokens.empty()) return std::string(line.name) + " takes no arguments";
    show("source", context.target.SourceTree());
    show("change", context.target.ChangeTree());
    return {};
}

}  // namespace

std::string RunClick(ScriptContext& context, const ScriptLine& line) {
    std::string error;
    TreeView* tree = TreeOf(context, line, 2, error);
    if (tree == nullptr) return error;
    const std::string_view command = line.name;
    const Token& token = line.tokens[1];
    // The word empty has to be caught before the number is parsed. With another command, or in
    // quotes, it falls through and is refused as a row number.
    if (command == "rclick" && !token.quoted && token.text == "empty")
        return RightClickBelowRows(*tree) ? std::string() : "no empty place below the rows";
    long index = 0;
    if (!ParseNumber(token, index) || index < 0) return std::string(command) + " takes a row number";
    const HTREEITEM row = ShownRow(*tree, index);
    // A row for which ItemRect yields nothing is answered like a number past the last row.
    if (row == nullptr || !tree->ItemRect(row, true)) return "no row " + std::to_string(index);
    if (!ClickRow(*tree, ClickOf(command), row)) return "row " + std::to_string(index) + " is not on the page";
    return {};
}

std::string RunKey(ScriptContext& context, const ScriptLine& line) {
    std::string error;
    TreeView* tree = TreeOf(context, line, 2, error);
    if (tree == nullptr) return error;
    // The result is tested with !key rather than by value, since ParseKey answers nothing for a
    // word it does not accept.
    const std::optional<WPARAM> key = ParseKey(line.tokens[1]);
    if (!key) return "key takes DOWN, UP, LEFT, RIGHT, PRIOR, NEXT, HOME, END or 0xNN";
    PressKey(*tree, *key);
    return {};
}

std::string RunScrollBar(ScriptContext& context, const ScriptLine& line) {
    std::string error;
    TreeView* tree = TreeOf(context, line, 2, error);
    if (tree == nullptr) return error;
    long position = 0;
    // The range is checked while the position is still a long, because it is passed on as a WORD:
    // 65537 would otherwise be cast to 1.
    if (!ParseNumber(line.tokens[1], position) || position < 0 || position > 32767)
        return std::string(line.name) + " takes a tree and a value";
    ScrollTo(*tree, line.name == "vscroll" ? SB_VERT : SB_HORZ, static_cast<WORD>(position));
    return {};
}

std::string RunWheel(ScriptContext& context, const ScriptLine& line) {
    std::string error;
    TreeView* tree = TreeOf(context, line, 2, error);
    if (tree == nullptr) return error;
    long delta = 0;
    // The delta must fit a short. Without the check 40000 would wrap to -25536 and turn the wheel
    // the other way.
    if (!ParseNumber(line.tokens[1], delta) || delta < -32768 || delta > 32767) return "wheel takes a tree and a value";
    TurnWheel(*tree, static_cast<short>(delta));
    return {};
}

std::string RunContextMenu(ScriptContext& context, const ScriptLine& line) {
    std::string error;
    TreeView* tree = TreeOf(context, line, 1, error);
    if (tree == nullptr) return error;
    RequestContextMenu(*tree);
    return {};
}

std::string RunShowScroll(ScriptContext& context, const ScriptLine& line) {
    return ShowBoth(context, line, [&context](const char* side, const TreeView& tree) {
        context.out << side << " vscroll=" << tree.GetScrollPos(SB_VERT) << " hscroll=" << tree.GetScrollPos(SB_HORZ)
                    << "\n";
    });
}

std::string RunShowCaret(ScriptContext& context, const ScriptLine& line) {
    return ShowBoth(context, line, [&context](const char* side, const TreeView& tree) {
        // No caret is a normal state and not an error: that tree prints none and the other is
        // still reported.
        if (HTREEITEM caret = tree.GetNextItem(nullptr, TVGN_CARET)) PrintRow(context.out, side, tree, caret);
        else context.out << side << " none\n";
    });
}

std::string RunShowRow(ScriptContext& context, const ScriptLine& line) {
    std::string error;
    TreeView* tree = TreeOf(context, line, 2, error);
    if (tree == nullptr) return error;
    long index = 0;
    // A word that is no number, a negative number and one past the last row all end as null and
    // share one answer.
    const HTREEITEM row = ParseNumber(line.tokens[1], index) && index >= 0 ? ShownRow(*tree, index) : nullptr;
    if (row == nullptr) return "row takes a shown row's number";
    // TreeOf accepted the first token, so its text is source or change and can serve as the side's
    // label.
    PrintRow(context.out, line.tokens[0].text.c_str(), *tree, row);
    return {};
}

}  // namespace tessel::cli
