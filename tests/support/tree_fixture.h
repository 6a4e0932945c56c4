// A loaded result built into a node tree on two tree views, for the tests
// of nodes, builder and filters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host_window.h"
#include "platform/tree_view.h"
#include "result/diff_result_item.h"
#include "tree/diff_tree_builder.h"
#include "tree/diff_tree_node.h"
#include "tree/rule_set.h"
#include "tree/visibility.h"

namespace tessel::test {

class TreeFixture {
public:
    TreeFixture();
    ~TreeFixture();

    // Loads a RESULT document with body at position 4 and builds the tree.
    void Build(const std::string& body, bool developmentSession = false);
    // Builds, then applies the filters and expands as after a load.
    void Show(const std::string& body, const FilterFlags& flags = {}, bool developmentSession = false);

    DiffTreeNode& Root() const { return *root_; }
    // The first node, depth first, whose item has this short-name (or tag
    // when no item has such a short-name).
    DiffTreeNode& Node(const std::string& name) const;

    TreeView& SourceTree() const { return *source_; }
    TreeView& ChangeTree() const { return *change_; }
    DiffTreeSelection& Selection() { return selection_; }
    RuleSet& Rules() { return rules_; }
    const DiffTreeBuilder& Builder() const { return *builder_; }

    // The visible source rows as "<depth> <source text> | <change text>",
    // after checking that both trees show the same nodes row by row.
    std::vector<std::string> PairedRows() const;

private:
    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<TreeView> source_;
    std::unique_ptr<TreeView> change_;
    DiffTreeSelection selection_;
    RuleSet rules_;
    DiffResultItemList items_;
    std::unique_ptr<DiffTreeBuilder> builder_;
    std::unique_ptr<DiffTreeNode> root_;
};

// Joins lines with "\n" for readable expectations.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace tessel::test
