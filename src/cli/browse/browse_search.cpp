#include "cli/browse/browse_search.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace tessel::cli {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Holds(std::string_view label, const std::string& lowerText) {
    return Lower(label).find(lowerText) != std::string::npos;
}

// Whether a row anywhere below row has the text in its label. A tree holds
// the rows below a closed row only once it has been open, so each closed row
// on the way is opened to look and closed again, the deepest first.
bool MatchBelow(TreeView& tree, HTREEITEM row, const std::string& lowerText) {
    std::vector<HTREEITEM> opened;
    std::vector<HTREEITEM> pending{row};
    bool found = false;
    while (!found && !pending.empty()) {
        const HTREEITEM next = pending.back();
        pending.pop_back();
        HTREEITEM child = tree.GetNextItem(next, TVGN_CHILD);
        if (child == nullptr) continue;
        if (tree.GetItemState(next, TVIS_EXPANDED) == 0) {
            if (!tree.Expand(next, TVE_EXPAND) || tree.GetItemState(next, TVIS_EXPANDED) == 0) continue;
            opened.push_back(next);
            child = tree.GetNextItem(next, TVGN_CHILD);
        }
        for (; child != nullptr && !found; child = tree.GetNextItem(child, TVGN_NEXT)) {
            found = Holds(tree.GetItemText(child), lowerText);
            pending.push_back(child);
        }
    }
    for (auto closing = opened.rbegin(); closing != opened.rend(); ++closing) tree.Expand(*closing, TVE_COLLAPSE);
    return found;
}

// The row after row in display order once the rows that must open are open:
// into an expanded row (or one opened here), else past its subtree; the top
// row after the last one and for null.
HTREEITEM Advance(TreeView& tree, HTREEITEM row, const std::string& lowerText) {
    if (row == nullptr) return tree.GetNextItem(nullptr, TVGN_ROOT);
    bool open = tree.GetItemState(row, TVIS_EXPANDED) != 0;
    if (!open && MatchBelow(tree, row, lowerText))
        open = tree.Expand(row, TVE_EXPAND) && tree.GetItemState(row, TVIS_EXPANDED) != 0;
    if (open) {
        if (HTREEITEM child = tree.GetNextItem(row, TVGN_CHILD)) return child;
    }
    for (HTREEITEM n = row; n != nullptr; n = tree.GetNextItem(n, TVGN_PARENT)) {
        if (HTREEITEM next = tree.GetNextItem(n, TVGN_NEXT)) return next;
    }
    return tree.GetNextItem(nullptr, TVGN_ROOT);
}

}  // namespace

HTREEITEM FindLabel(TreeView& tree, HTREEITEM from, std::string_view text) {
    const std::string lowerText = Lower(text);
    const HTREEITEM top = tree.GetNextItem(nullptr, TVGN_ROOT);
    bool roundTheTop = false;
    for (HTREEITEM row = Advance(tree, from, lowerText); row != nullptr;
         row = Advance(tree, row, lowerText)) {
        if (Holds(tree.GetItemText(row), lowerText)) return row;
        if (row == from) break;
        // Without a row to start from, the walk ends at the top the second time.
        if (from == nullptr && row == top) {
            if (roundTheTop) break;
            roundTheTop = true;
        }
    }
    return nullptr;
}

}  // namespace tessel::cli
