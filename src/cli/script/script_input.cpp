#include "cli/script/script_input.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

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

// A key's release carries the previous-state and transition bits.
constexpr LPARAM kKeyDown = 1;
constexpr LPARAM kKeyUp = static_cast<LPARAM>(0xC0000001u);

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

int Depth(const TreeView& tree, HTREEITEM row) {
    int depth = 0;
    for (HTREEITEM n = row; n != nullptr; n = tree.GetNextItem(n, TVGN_PARENT)) ++depth;
    return depth;
}

// Where a click of command on a shown row goes: the middle of what shows of
// its text, or its expand button; nothing when that is off the page.
std::optional<POINT> AimAtRow(const TreeView& tree, std::string_view command, HTREEITEM row) {
    const std::optional<WindowRect> text = tree.ItemRect(row, true);
    if (!text) return std::nullopt;
    // The middle of what shows of the text: a long label runs on past the
    // client area, which the whole row spans.
    const std::optional<WindowRect> whole = tree.ItemRect(row, false);
    const int left = std::max(text->x, 0);
    const int right = whole ? std::min(text->x + text->width, whole->x + whole->width) : text->x + text->width;
    POINT point{(left + right) / 2, text->y + text->height / 2};
    if (command == "button") {
        const int indent = tree.Indent();
        point.x = Depth(tree, row) * indent - indent / 2 - tree.GetScrollPos(SB_HORZ);
    }
    if (point.y < 0 || point.y >= tree.VisibleCount() * tree.ItemHeight()) return std::nullopt;
    return point;
}

// The point a command aims at in the tree's client area, or why there is none.
std::string AimAt(const TreeView& tree, std::string_view command, const Token& token, POINT& point) {
    const int height = tree.ItemHeight();
    if (command == "rclick" && !token.quoted && token.text == "empty") {
        HTREEITEM last = ShownRow(tree, 0);
        for (HTREEITEM next = last; next != nullptr; next = tree.GetNextItem(next, TVGN_NEXTVISIBLE)) last = next;
        const std::optional<WindowRect> row = last == nullptr ? std::nullopt : tree.ItemRect(last, false);
        const int y = row ? row->y + row->height + height / 2 : height / 2;
        if (y >= tree.VisibleCount() * height) return "no empty place below the rows";
        point = POINT{height, y};
        return {};
    }
    long index = 0;
    if (!ParseNumber(token, index) || index < 0) return std::string(command) + " takes a row number";
    const HTREEITEM row = ShownRow(tree, index);
    if (row == nullptr || !tree.ItemRect(row, true)) return "no row " + std::to_string(index);
    const std::optional<POINT> aimed = AimAtRow(tree, command, row);
    if (!aimed) return "row " + std::to_string(index) + " is not on the page";
    point = *aimed;
    return {};
}

// The button of a click pressed and released at point, twice for a double click.
void ClickAt(TreeView& tree, std::string_view command, POINT point) {
    if (command == "rclick") {
        tree.PressAndRelease(WM_RBUTTONDOWN, WM_RBUTTONUP, point);
    } else {
        tree.PressAndRelease(WM_LBUTTONDOWN, WM_LBUTTONUP, point);
        if (command == "dblclick") tree.PressAndRelease(WM_LBUTTONDBLCLK, WM_LBUTTONUP, point);
    }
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
        // From the keyboard: no point.
        tree->SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree->Handle()), -1);
        return {};
    }
    if (name == "key") {
        const std::optional<WPARAM> key = ParseKey(tokens[1]);
        if (!key) return "key takes DOWN, UP, LEFT, RIGHT, PRIOR, NEXT, HOME, END or 0xNN";
        tree->SendInput(WM_KEYDOWN, *key, kKeyDown);
        tree->SendInput(WM_KEYUP, *key, kKeyUp);
        return {};
    }
    if (name == "vscroll" || name == "hscroll" || name == "wheel") {
        long value = 0;
        if (!ParseNumber(tokens[1], value) || value < -32768 || value > 32767 || (name != "wheel" && value < 0))
            return usage;
        if (name == "wheel") {
            tree->SendInput(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<short>(value)), 0);
            return {};
        }
        const UINT message = name == "vscroll" ? WM_VSCROLL : WM_HSCROLL;
        tree->SendInput(message, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(value)), 0);
        tree->SendInput(message, SB_ENDSCROLL, 0);
        return {};
    }

    POINT point{};
    if (std::string error = AimAt(*tree, name, tokens[1], point); !error.empty()) return error;
    ClickAt(*tree, name, point);
    return {};
}

bool ClickRow(TreeView& tree, std::string_view command, HTREEITEM row) {
    const std::optional<POINT> point = AimAtRow(tree, command, row);
    if (point) ClickAt(tree, command, *point);
    return point.has_value();
}

}  // namespace tessel::cli
