#include "tree/row_snapshot.h"

#include "tree/tree_walk.h"
#include "tree/visibility.h"

namespace tessel {
namespace {

constexpr UINT kRowStates = TVIS_EXPANDED | TVIS_EXPANDEDONCE | TVIS_SELECTED | TVIS_BOLD;

// The row after row in pre-order, found through the tree's own links.
HTREEITEM NextInPreOrder(const TreeView& tree, HTREEITEM row) {
    if (const HTREEITEM child = tree.GetNextItem(row, TVGN_CHILD)) return child;
    for (; row != nullptr; row = tree.GetNextItem(row, TVGN_PARENT)) {
        if (const HTREEITEM next = tree.GetNextItem(row, TVGN_NEXT)) return next;
    }
    return nullptr;
}

DiffTreeNode* NodeOfRow(const TreeView& tree, HTREEITEM row) {
    return row == nullptr ? nullptr : reinterpret_cast<DiffTreeNode*>(tree.GetItemData(row));
}

}  // namespace

RowSnapshot::RowSnapshot(DiffTreeNode& root, DiffTreeSelection& selection)
    : views_(root.views()), selection_(selection), selected_(selection.selectedNode()) {
    WalkPreOrder(root, [this](DiffTreeNode& node) {
        nodes_.push_back({&node, node.shownSincePass_, node.shown_, node.childRowsInserted_,
                          node.selectedWhenInserted_, node.marked, node.parentPathGrey});
        return true;
    });
    if (!views_.HasTrees()) return;
    const TreeView& source = *views_.sourceTree;
    const TreeView& change = *views_.changeTree;
    for (HTREEITEM row = source.GetNextItem(nullptr, TVGN_ROOT); row != nullptr; row = NextInPreOrder(source, row)) {
        DiffTreeNode* node = NodeOfRow(source, row);
        if (node == nullptr || !node->HasInsertedRows()) continue;
        rows_.push_back(
            {node, source.GetItemState(row, kRowStates), change.GetItemState(node->rows_.change, kRowStates)});
    }
    for (auto [tree, state] : {std::pair{&source, &source_}, std::pair{&change, &change_}}) {
        state->caret = NodeOfRow(*tree, tree->GetNextItem(nullptr, TVGN_CARET));
        state->vertical = tree->GetScrollPos(SB_VERT);
        state->horizontal = tree->GetScrollPos(SB_HORZ);
    }
}

void RowSnapshot::Restore() const {
    // The nodes first, without rows and as if none had rows below them, so
    // that a failure on the way leaves rows in pairs that later passes and
    // expansions complete.
    for (const NodeState& saved : nodes_) {
        DiffTreeNode& node = *saved.node;
        node.rows_ = {};
        node.shownSincePass_ = saved.shownSincePass;
        node.shown_ = saved.shown;
        node.childRowsInserted_ = false;
        node.selectedWhenInserted_ = saved.selectedWhenInserted;
        node.marked = saved.marked;
        node.parentPathGrey = saved.parentPathGrey;
    }
    selection_.SetSelectedNode(selected_);
    if (!views_.HasTrees()) return;
    TreeView& source = *views_.sourceTree;
    TreeView& change = *views_.changeTree;
    source.DeleteAllItems();
    change.DeleteAllItems();
    // In pre-order each row's parent row is in again before the row.
    for (const Row& row : rows_) InsertRows(*row.node);
    for (const NodeState& saved : nodes_) saved.node->childRowsInserted_ = saved.childRowsInserted;
    for (auto [tree, state] : {std::pair{&source, &source_}, std::pair{&change, &change_}}) {
        if (state->caret != nullptr && state->caret->HasInsertedRows())
            tree->SelectCaret(tree == &source ? state->caret->rows_.source : state->caret->rows_.change);
    }
    for (const Row& row : rows_) {
        source.SetItemState(row.node->rows_.source, row.sourceState, kRowStates);
        change.SetItemState(row.node->rows_.change, row.changeState, kRowStates);
    }
    for (auto [tree, state] : {std::pair{&source, &source_}, std::pair{&change, &change_}}) {
        if (tree->GetScrollPos(SB_VERT) != state->vertical) tree->ScrollTo(SB_VERT, state->vertical);
        if (tree->GetScrollPos(SB_HORZ) != state->horizontal) tree->ScrollTo(SB_HORZ, state->horizontal);
    }
}

}  // namespace tessel
