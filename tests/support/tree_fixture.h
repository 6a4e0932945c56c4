// A loaded result shown in a view, as after a load (built, filtered and
// expanded), for the tests of nodes, builder and filters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control/diff_view.h"
#include "tree/diff_tree_builder.h"

namespace tessel::test {

class TreeFixture {
public:
    TreeFixture();
    ~TreeFixture();

    // Loads a RESULT document with body at position 4 and displays it as
    // after a load: built, filtered and expanded.
    void Show(const std::string& body, const FilterFlags& flags = {}, bool developmentSession = false);

    DiffTreeNode& root() const { return *view_.rootNode(); }
    // The first node, depth first, whose item has this short-name (or tag
    // when no item has such a short-name).
    DiffTreeNode& Node(const std::string& name) const;

    TreeView& sourceTree() const { return *view_.sourceTree(); }
    TreeView& changeTree() const { return *view_.changeTree(); }
    DiffTreeSelection& selection() { return view_.selection(); }
    RuleSet& rules() { return view_.rules; }
    DiffView& view() { return view_; }
    // A builder that built a second node tree (without rows) from the
    // loaded items under the same rules, for what only a builder knows.
    const DiffTreeBuilder& Builder();

    // The visible source rows as "<depth> <source text> | <change text>",
    // after checking that both trees show the same nodes row by row.
    std::vector<std::string> PairedRows() const;

private:
    mutable DiffView view_;
    std::unique_ptr<DiffTreeBuilder> builder_;
    std::unique_ptr<DiffTreeNode> builderRoot_;
};

// The first node below root (root included), depth first, whose item has
// this short-name, else the first with this tag; a test failure and root
// when there is neither.
DiffTreeNode& FindNode(DiffTreeNode& root, const std::string& name);

// Joins lines with "\n" for readable expectations.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace tessel::test
