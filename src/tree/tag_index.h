// The nodes of a built tree by tag, for the rule passes: a rule's tag finds
// its few nodes without a walk over the whole tree, so that many rules cost
// in proportion to their number.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "tree/diff_tree_node.h"

namespace tessel {

class TagIndex {
public:
    // Every node below root; root itself is never collected.
    explicit TagIndex(DiffTreeNode& root);
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    // A node made below root after the index, with its subtree.
    void Add(DiffTreeNode& top);
    // What DiffTreeBuilder::CollectTopmost(root, tag) finds, in its order.
    std::vector<DiffTreeNode*> CollectTopmost(std::string_view tag) const;

private:
    DiffTreeNode& root_;
    std::unordered_map<std::string_view, std::vector<DiffTreeNode*>> nodes_;
};

}  // namespace tessel
