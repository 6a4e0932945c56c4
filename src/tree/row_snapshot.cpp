#include "tree/row_snapshot.h"

#include "support/tree_walk.h"
#include "tree/visibility.h"

namespace tessel {
namespace {

constexpr UINT kExpansion = TVIS_EXPANDED | TVIS_EXPANDEDONCE;

DiffTreeNode* NodeOfRow(const TreeView& tree, HTREEITEM row) {
    return row == nullptr ? nullptr : reinterpret_cast<DiffTreeNode*>(tree.GetItemData(row));
}

}  // namespace

RowSnapshot::RowSnapshot(DiffTreeNode& root, DiffTreeSelection& selection)
    : root_(root), selection_(selection), selected_(selection.selectedNode()) {
    const DiffTreeViews& views = root.views();
    const bool trees = views.HasTrees();
    WalkPreOrder(root, [&](DiffTreeNode& node) {
        const NodeRowState& rows = node.rowState();
        NodeState state{&node, rows.shownSincePass, rows.shown, rows.childRowsInserted,
                        rows.selectedWhenInserted, node.marked, node.parentPathGrey, 0, 0};
        if (trees && node.HasInsertedRows() && rows.childRowsInserted && !node.children().empty()) {
            state.sourceExpansion = views.sourceTree->GetItemState(rows.rows.source, kExpansion);
            state.changeExpansion = views.changeTree->GetItemState(rows.rows.change, kExpansion);
        }
        nodes_.push_back(state);
        return true;
    });
    if (!trees) return;
    for (auto [tree, state] : {std::pair{views.sourceTree, &source_}, std::pair{views.changeTree, &change_}}) {
        state->caret = NodeOfRow(*tree, tree->GetNextItem(nullptr, TVGN_CARET));
        state->vertical = tree->GetScrollPos(SB_VERT);
        state->horizontal = tree->GetScrollPos(SB_HORZ);
    }
}

void RowSnapshot::Restore() const {
    // The nodes first, without rows and as if none had rows below them, so
    // that a failure on the way leaves rows in pairs that later passes and
    // expansions complete. A marked node's rows are selected when they go in.
    for (const NodeState& saved : nodes_) {
        DiffTreeNode& node = *saved.node;
        NodeRowState& rows = node.rowState();
        rows.rows = {};
        rows.shownSincePass = saved.shownSincePass;
        rows.shown = saved.shown;
        rows.childRowsInserted = false;
        rows.selectedWhenInserted = saved.selectedWhenInserted || saved.marked;
        node.marked = saved.marked;
        node.parentPathGrey = saved.parentPathGrey;
    }
    selection_.SetSelectedNode(selected_);
    const DiffTreeViews& views = root_.views();
    if (!views.HasTrees()) return;
    TreeView& source = *views.sourceTree;
    TreeView& change = *views.changeTree;
    source.DeleteAllItems();
    change.DeleteAllItems();
    // The top rows, as the pass inserts them: the shown nodes with rows
    // nearest the root, through hidden levels. Then, parents first, the rows
    // below every row that had them, in the order of the pass.
    WalkPreOrder(root_, [](DiffTreeNode& node) {
        if (!node.rowState().shown) return false;
        if (!node.HasRows()) return true;
        InsertRows(node);
        return false;
    });
    for (const NodeState& saved : nodes_) {
        if (saved.childRowsInserted) InsertChildRows(*saved.node);
    }
    for (const NodeState& saved : nodes_) {
        DiffTreeNode& node = *saved.node;
        node.rowState().childRowsInserted = saved.childRowsInserted;
        node.rowState().selectedWhenInserted = saved.selectedWhenInserted;
        if (node.HasInsertedRows() && (saved.sourceExpansion | saved.changeExpansion) != 0) {
            source.SetItemState(node.insertedSourceRow(), saved.sourceExpansion, kExpansion);
            change.SetItemState(node.insertedChangeRow(), saved.changeExpansion, kExpansion);
        }
    }
    for (auto [tree, state] : {std::pair{&source, &source_}, std::pair{&change, &change_}}) {
        if (state->caret != nullptr && state->caret->HasInsertedRows())
            tree->SelectCaret(tree == &source ? state->caret->insertedSourceRow() : state->caret->insertedChangeRow());
        if (tree->GetScrollPos(SB_VERT) != state->vertical) tree->ScrollTo(SB_VERT, state->vertical);
        if (tree->GetScrollPos(SB_HORZ) != state->horizontal) tree->ScrollTo(SB_HORZ, state->horizontal);
    }
}

}  // namespace tessel
