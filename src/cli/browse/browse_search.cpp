#include "cli/browse/browse_search.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "control/diff_view.h"
#include "tree/diff_tree_node.h"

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

// Whether a shown element anywhere below the node has the text in its label
// on the tree's side.
bool MatchBelow(const DiffTreeNode& node, const std::string& lowerText, bool sourceSide) {
    std::vector<const DiffTreeNode*> pending;
    for (const auto& child : node.children()) pending.push_back(child);
    while (!pending.empty()) {
        const DiffTreeNode* next = pending.back();
        pending.pop_back();
        if (next->HasRows() && Holds(sourceSide ? next->sourceText() : next->changeText(), lowerText)) return true;
        for (const auto& child : next->children()) pending.push_back(child);
    }
    return false;
}

// The row after row in display order once the rows that must open are open:
// into an expanded row (or one opened here), else past its subtree; the top
// row after the last one and for null.
HTREEITEM Advance(TreeView& tree, HTREEITEM row, const std::string& lowerText, bool sourceSide) {
    if (row == nullptr) return tree.GetNextItem(nullptr, TVGN_ROOT);
    bool open = tree.GetItemState(row, TVIS_EXPANDED) != 0;
    const auto* node = reinterpret_cast<const DiffTreeNode*>(tree.GetItemData(row));
    if (!open && node != nullptr && MatchBelow(*node, lowerText, sourceSide))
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
    const bool sourceSide = tree.Id() == DiffView::kSourceTreeId;
    const HTREEITEM top = tree.GetNextItem(nullptr, TVGN_ROOT);
    bool roundTheTop = false;
    for (HTREEITEM row = Advance(tree, from, lowerText, sourceSide); row != nullptr;
         row = Advance(tree, row, lowerText, sourceSide)) {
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
