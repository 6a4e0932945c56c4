/*
 * Lists, expands and temporarily closes the rows of the paired source and change trees through
 * their tree view handles. Each row's item data leads back to its node, and the node holds the
 * handles of both its rows, which is how a row in one tree finds its partner in the other.
 * Expanding inserts missing rows first, then lines up the two scroll positions.
 */
#include "tree/tree_rows.h"

#include "support/tree_walk.h"
#include "tree/visibility.h"

namespace tessel {

std::vector<VisibleRow> VisibleRows(const TreeView& tree) {
    std::vector<VisibleRow> rows;
    struct Entry {
        HTREEITEM row;
        int depth;
        std::string lines;  // the lines of the ancestors
    };
    // An explicit stack replaces recursion. Children are pushed after their parent is popped, so
    // they come out before its next sibling.
    std::vector<Entry> stack;
    auto pushSiblings = [&](HTREEITEM first, int depth, const std::string& lines) {
        std::vector<HTREEITEM> siblings;
        for (HTREEITEM row = first; row != nullptr; row = tree.GetNextItem(row, TVGN_NEXT)) siblings.push_back(row);
        // Pushed in reverse, so that the first sibling is popped first.
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back({*it, depth, lines});
    };
    pushSiblings(tree.GetNextItem(nullptr, TVGN_ROOT), 0, "");
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        const HTREEITEM child = tree.GetNextItem(entry.row, TVGN_CHILD);
        const bool last = tree.GetNextItem(entry.row, TVGN_NEXT) == nullptr;
        const bool expanded = (tree.GetItemState(entry.row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        rows.push_back({entry.row, entry.depth, child != nullptr, expanded,
                        entry.lines + (last ? "\u2514\u2500" : "\u251C\u2500")});
        // A last sibling leaves two blanks below it, any other a bar: under an ancestor with a
        // later sibling and then a last parent, a last row gets "│ ", "  " and "└─".
        if (child != nullptr && expanded)
            pushSiblings(child, entry.depth + 1, entry.lines + (last ? "  " : "\u2502 "));
    }
    return rows;
}

void ExpandAll(DiffTreeNode& root) {
    WalkPreOrder(root, [](DiffTreeNode& node) {
        if (node.HasRows()) {
            // Pre-order brings a node here after its ancestors. Its own rows and those below must
            // be in before Expand, which has nothing to open on a childless row.
            InsertDueRows(node);
            InsertChildRows(node);
            node.views().sourceTree->Expand(node.EnsureSourceRow(), TVE_EXPAND);
            node.views().changeTree->Expand(node.EnsureChangeRow(), TVE_EXPAND);
        }
        return true;
    });
    if (root.views().HasTrees()) ShowSameFirstRow(*root.views().sourceTree, *root.views().changeTree);
}

void ShowSameFirstRow(const TreeView& leader, TreeView& follower) {
    const HTREEITEM top = leader.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    const auto* node = top == nullptr ? nullptr : reinterpret_cast<const DiffTreeNode*>(leader.GetItemData(top));
    if (node == nullptr || !node->HasInsertedRows()) return;
    // The leader's row gives only the node; which of its two rows to show depends on the
    // follower's side.
    const HTREEITEM partner = &follower == node->views().sourceTree ? node->insertedSourceRow() : node->insertedChangeRow();
    if (follower.GetNextItem(nullptr, TVGN_FIRSTVISIBLE) != partner) follower.SetFirstVisible(partner);
}


// Both trees' states are read before any row closes, since closing can move the caret and the
// first visible row. The recorded rows must outlive this object: the destructor uses their handles
// unchecked.
TopRowsClosed::TopRowsClosed(DiffTreeNode& root)
    : trees_{{root.views().sourceTree}, {root.views().changeTree}} {
    for (TreeState& state : trees_) {
        TreeView& tree = *state.tree;
        state.caret = tree.GetNextItem(nullptr, TVGN_CARET);
        state.caretSelected = state.caret != nullptr && tree.GetItemState(state.caret, TVIS_SELECTED) != 0;
        state.firstVisible = tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
        for (HTREEITEM row = tree.GetNextItem(nullptr, TVGN_ROOT); row != nullptr; row = tree.GetNextItem(row, TVGN_NEXT)) {
            const UINT rowState = tree.GetItemState(row, TVIS_EXPANDED | TVIS_SELECTED);
            // Rows already closed are not recorded, so the destructor leaves them closed.
            if ((rowState & TVIS_EXPANDED) == 0) continue;
            auto* node = reinterpret_cast<DiffTreeNode*>(tree.GetItemData(row));
            state.closed.push_back({row, node, (rowState & TVIS_SELECTED) != 0});
        }
    }
    for (TreeState& state : trees_) {
        for (const TopRow& top : state.closed) {
            if (top.node != nullptr) top.node->expanding = true;
            state.tree->Expand(top.row, TVE_COLLAPSE);
        }
    }
}

TopRowsClosed::~TopRowsClosed() {
    for (TreeState& state : trees_) {
        TreeView& tree = *state.tree;
        for (const TopRow& top : state.closed) tree.Expand(top.row, TVE_EXPAND);
        // Closing a row above the caret took the caret, with its mark.
        if (state.caret != nullptr && tree.GetNextItem(nullptr, TVGN_CARET) != state.caret) tree.SelectCaret(state.caret);
        // Selecting the caret also marks its row, so the recorded mark is written afterwards.
        if (state.caret != nullptr) tree.SetItemState(state.caret, state.caretSelected ? TVIS_SELECTED : 0, TVIS_SELECTED);
        for (const TopRow& top : state.closed) {
            if (top.row != state.caret) tree.SetItemState(top.row, top.selected ? TVIS_SELECTED : 0, TVIS_SELECTED);
        }
        // Last, because opening rows and selecting the caret can scroll the tree.
        if (state.firstVisible != nullptr) tree.SetFirstVisible(state.firstVisible);
    }
    // Only once both trees are open again: a node's rows are in both.
    for (TreeState& state : trees_) {
        for (const TopRow& top : state.closed)
            if (top.node != nullptr) top.node->expanding = false;
    }
}

}  // namespace tessel
