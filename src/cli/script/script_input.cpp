#include "cli/script/script_input.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

#include "cli/hosting/tree_input.h"

namespace tessel::cli {
namespace {

constexpr std::array<std::string_view, 12> kCommands = {"click",  "dblclick", "rclick",      "button", "key",
                                                        "vscroll", "hscroll", "wheel",       "contextmenu",
                                                        "scroll", "caret",    "row"};

constexpr std::array<std::pair<std::string_view, WPARAM>, 8> kKeys = {{{"DOWN", VK_DOWN},
                                                                       {"UP", VK_UP},
                                                                       {"LEFT", VK_LEFT},
                                                                       {"RIGHT", VK_RIGHT},
                                                                       {"PRIOR", VK_PRIOR},
                                                                       {"NEXT", VK_NEXT},
                                                                       {"HOME", VK_HOME},
                                                                       {"END", VK_END}}};

std::optional<WPARAM> ParseKey(const Token& token) {
    if (token.quoted) return std::nullopt;
    for (const auto& [name, key] : kKeys) {
        if (token.text == name) return key;
    }
    const std::string& text = token.text;
    if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    char* end = nullptr;
    const unsigned long code = std::strtoul(text.c_str() + 2, &end, 16);
    if (*end != '\0' || code == 0) return std::nullopt;
    return static_cast<WPARAM>(code);
}

// The row at index among the rows shown, or null.
HTREEITEM ShownRow(const TreeView& tree, long index) {
    HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT);
    for (; row != nullptr && index > 0; --index) row = tree.GetNextItem(row, TVGN_NEXTVISIBLE);
    return index == 0 ? row : nullptr;
}

long IndexOf(const TreeView& tree, HTREEITEM wanted) {
    long index = 0;
    for (HTREEITEM row = ShownRow(tree, 0); row != nullptr; row = tree.GetNextItem(row, TVGN_NEXTVISIBLE), ++index) {
        if (row == wanted) return index;
    }
    return -1;
}

void PrintRow(std::ostream& out, const char* side, const TreeView& tree, HTREEITEM row) {
    out << side << " " << IndexOf(tree, row);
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
    return RowClick::kLeft;
}

// A click of command on the row a token names; empty answer, or why it cannot be made.
std::string ClickOn(TreeView& tree, std::string_view command, const Token& token) {
    if (command == "rclick" && !token.quoted && token.text == "empty")
        return RightClickBelowRows(tree) ? std::string() : "no empty place below the rows";
    long index = 0;
    if (!ParseNumber(token, index) || index < 0) return std::string(command) + " takes a row number";
    const HTREEITEM row = ShownRow(tree, index);
    if (row == nullptr || !tree.ItemRect(row, true)) return "no row " + std::to_string(index);
    if (!ClickRow(tree, ClickOf(command), row)) return "row " + std::to_string(index) + " is not on the page";
    return {};
}

}  // namespace

bool IsInputCommand(std::string_view name) {
    for (std::string_view command : kCommands) {
        if (name == command) return true;
    }
    return false;
}

std::string RunInputCommand(TreeView& source, TreeView& change, std::string_view name, const std::vector<Token>& tokens,
                            std::ostream& out) {
    const std::pair<const char*, TreeView*> trees[] = {{"source", &source}, {"change", &change}};
    if (name == "scroll" || name == "caret") {
        if (!tokens.empty()) return std::string(name) + " takes no arguments";
        for (const auto& [side, shown] : trees) {
            if (name == "scroll") {
                out << side << " vscroll=" << shown->GetScrollPos(SB_VERT) << " hscroll=" << shown->GetScrollPos(SB_HORZ)
                    << "\n";
            } else if (HTREEITEM caret = shown->GetNextItem(nullptr, TVGN_CARET)) {
                PrintRow(out, side, *shown, caret);
            } else {
                out << side << " none\n";
            }
        }
        return {};
    }
    const std::string usage = std::string(name) + (name == "contextmenu" ? " takes a tree" : " takes a tree and a value");
    const std::size_t count = name == "contextmenu" ? 1 : 2;
    if (tokens.size() != count || tokens[0].quoted) return usage;
    TreeView* tree = nullptr;
    if (tokens[0].text == "source") tree = &source;
    if (tokens[0].text == "change") tree = &change;
    if (tree == nullptr) return "the tree is source or change";

    if (name == "row") {
        long index = 0;
        const HTREEITEM row = ParseNumber(tokens[1], index) && index >= 0 ? ShownRow(*tree, index) : nullptr;
        if (row == nullptr) return "row takes a shown row's number";
        PrintRow(out, tokens[0].text.c_str(), *tree, row);
        return {};
    }
    if (name == "contextmenu") {
        RequestContextMenu(*tree);
        return {};
    }
    if (name == "key") {
        const std::optional<WPARAM> key = ParseKey(tokens[1]);
        if (!key) return "key takes DOWN, UP, LEFT, RIGHT, PRIOR, NEXT, HOME, END or 0xNN";
        PressKey(*tree, *key);
        return {};
    }
    if (name == "vscroll" || name == "hscroll" || name == "wheel") {
        long value = 0;
        if (!ParseNumber(tokens[1], value) || value < -32768 || value > 32767 || (name != "wheel" && value < 0))
            return usage;
        if (name == "wheel") TurnWheel(*tree, static_cast<short>(value));
        else ScrollTo(*tree, name == "vscroll" ? SB_VERT : SB_HORZ, static_cast<WORD>(value));
        return {};
    }
    return ClickOn(*tree, name, tokens[1]);
}

}  // namespace tessel::cli
