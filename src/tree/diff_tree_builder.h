// Turns the items of a loaded result into a tree of nodes, one node per
// item in the same nesting, with the labels of both sides.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "result/diff_result_item.h"
#include "tree/diff_tree_node.h"
#include "tree/path_index.h"
#include "tree/rule_set.h"

namespace tessel {

class DiffTreeBuilder {
public:
    DiffTreeBuilder(const DiffTreeViews& views, bool developmentSession, const RuleSet& rules);

    // Builds one node per item; root receives the node of the first
    // top-level item (or stays empty without items). False only when a
    // node cannot be created. The rule passes (tree/rule_passes.h) run
    // over the finished tree afterwards, with the builder's path index.
    bool BuildTree(const DiffResultItemList& items, std::unique_ptr<DiffTreeNode>& root);

    // The short-name path of an item: "/" and each present, non-empty
    // short-name from the outermost item down ("/" when there is none).
    static std::string ArPath(const DiffResultItem* item);
    // Every descendant whose tag equals tag, not descending into a match;
    // the node itself is not tested. Depth first, in child order.
    static std::vector<DiffTreeNode*> CollectTopmost(DiffTreeNode& node, std::string_view tag);

    // ArPath to the outermost node that has it (the first registration wins).
    const PathIndex& pathIndex() const { return pathIndex_; }
    const RuleSet& rules() const { return rules_; }
    bool developmentSession() const { return developmentSession_; }
    // How the nodes of this build take part: in a development session every
    // node takes part in merge decisions.
    Flags<NodeRole> NodeRoles() const;

private:
    // Sets the flags, registers the path and writes the labels of a new node.
    void FinishNode(DiffTreeNode& node, PathIndex::Entry path);
    // The name a naming rule gives tag, or null.
    const std::string* NamingRule(std::string_view tag);
    void BuildSubtree(DiffTreeNode& top, PathIndex::Entry topPath);
    // The path of an item below the path of its parent item.
    PathIndex::Entry ChildPath(PathIndex::Entry parentPath, const DiffResultItem& item);

    DiffTreeViews views_;
    bool developmentSession_;
    const RuleSet& rules_;
    PathIndex pathIndex_;
    std::vector<std::unique_ptr<DiffTreeNode>> detached_;
    // Where a tag is looked up among the naming rules.
    std::string nameKey_;
    // The tags of the hiding and ignoring rules, made at the build's start.
    std::unordered_set<std::string_view> hidingTags_;
    std::unordered_set<std::string_view> ignoringTags_;
};

}  // namespace tessel
