#include "tree/tag_index.h"

#include "tree/diff_tree_builder.h"
#include "support/tree_walk.h"

namespace tessel {

TagIndex::TagIndex(DiffTreeNode& root) : root_(root) {
    for (const auto& child : root.children()) Add(*child);
}

void TagIndex::Add(DiffTreeNode& top) {
    WalkPreOrder(top, [this](DiffTreeNode& node) {
        nodes_[node.item().tag()].push_back(&node);
        return true;
    });
}

std::vector<DiffTreeNode*> TagIndex::CollectTopmost(std::string_view tag) const {
    const auto found = nodes_.find(tag);
    if (found == nodes_.end()) return {};
    const std::vector<DiffTreeNode*>& nodes = found->second;
    // Of several, only a walk tells their order in the tree as it now is.
    if (nodes.size() > 1) return DiffTreeBuilder::CollectTopmost(root_, tag);
    // One is topmost unless it lies inside another of its tag: it has none.
    DiffTreeNode* node = nodes.front();
    return {node};
}

}  // namespace tessel
