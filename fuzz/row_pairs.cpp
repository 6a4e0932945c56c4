/*
 * Aborts the process at the first place where the two trees, or the trees and the nodes behind
 * them, disagree. One walk goes through both trees at once with a stack of row pairs and counts
 * them; a second goes through the node tree and counts the nodes that hold rows. The first walk
 * shows that a row's node points back at that row, and the two counts together find nodes whose
 * rows have left the trees.
 */
#include "fuzz/row_pairs.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "support/tree_walk.h"

namespace tessel::fuzz {
namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "rows not in pairs: %s\n", what);
    std::abort();
}

// Both trees walked in step, siblings and children alike; the number of
// row pairs.
std::size_t CheckTrees(const TreeView& source, const TreeView& change) {
    std::size_t pairs = 0;
    std::vector<std::pair<HTREEITEM, HTREEITEM>> stack{
        {source.GetNextItem(nullptr, TVGN_ROOT), change.GetNextItem(nullptr, TVGN_ROOT)}};
    while (!stack.empty()) {
        auto [sourceRow, changeRow] = stack.back();
        stack.pop_back();
        // One null means that a list of siblings or children is longer in one tree. Two nulls are
        // the common end of a list, which the next line passes over.
        if ((sourceRow == nullptr) != (changeRow == nullptr)) Broken("a row without its pair in the other tree");
        if (sourceRow == nullptr) continue;
        ++pairs;
        const auto* node = reinterpret_cast<const DiffTreeNode*>(source.GetItemData(sourceRow));
        if (node == nullptr || node != reinterpret_cast<const DiffTreeNode*>(change.GetItemData(changeRow)))
            Broken("paired rows of different nodes");
        if (!node->HasRows()) Broken("a row of a node that is not shown");
        // A node names one row in each tree, so two pairs cannot share a node. That makes the
        // number of pairs the number of distinct nodes, which CheckRowPairs relies on.
        if (node->insertedSourceRow() != sourceRow || node->insertedChangeRow() != changeRow) Broken("a node that does not know its rows");
        if ((source.GetItemState(sourceRow, TVIS_EXPANDED) & TVIS_EXPANDED) !=
            (change.GetItemState(changeRow, TVIS_EXPANDED) & TVIS_EXPANDED))
            Broken("a row open in one tree and closed in the other");
        stack.emplace_back(source.GetNextItem(sourceRow, TVGN_NEXT), change.GetNextItem(changeRow, TVGN_NEXT));
        stack.emplace_back(source.GetNextItem(sourceRow, TVGN_CHILD), change.GetNextItem(changeRow, TVGN_CHILD));
    }
    return pairs;
}

}  // namespace

void CheckRowPairs(const DiffView& view) {
    if (view.sourceTree() == nullptr || view.changeTree() == nullptr) return;
    const std::size_t pairs = CheckTrees(*view.sourceTree(), *view.changeTree());
    std::size_t nodesWithRows = 0;
    if (view.rootNode() != nullptr) {
        WalkPreOrder(*view.rootNode(), [&nodesWithRows](const DiffTreeNode& node) {
            if (node.HasInsertedRows()) ++nodesWithRows;
            return true;
        });
    }
    if (nodesWithRows != pairs) Broken("nodes hold rows that are not in the trees");
}

}  // namespace tessel::fuzz
