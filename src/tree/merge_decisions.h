// Merge decisions on the difference tree: keep the workspace object (the
// master side) or overwrite it with the modified one, for one element, a
// subtree or the whole tree, carried up to the enclosing elements as mixed
// states. A decision is stored in the merge-result object of the node's item,
// so that copies of one element share it and it survives a rebuild.
#pragma once

#include "com/merge_result_interface.h"
#include "tree/diff_tree_node.h"
#include "support/flags.h"

namespace tessel {

enum class DecisionScope : unsigned {
    kOnlyShown = 1,  // a node filtered out of the view keeps its state
    kRecursive = 2,  // the node's subtree takes the decision too
};
template <>
struct IsFlagEnum<DecisionScope> : std::true_type {};

// The state of the node's decision; false unless the node takes part in
// merge decisions and its item has a merge-result object.
bool GetMergeState(const DiffTreeNode& node, MergeObjectState& state);

// Records state on the node (and its subtree with kRecursive), shows it on
// the rows and invalidates both trees. An added or removed first-level
// object can only be overwritten: any other state leaves it and its subtree
// as they are, and still answers true. False when the node takes no decision.
bool SetDecision(DiffTreeNode& node, MergeObjectState state, Flags<DecisionScope> scope);

// The decision marks of state on the node's two rows.
void ShowDecision(const DiffTreeNode& node, MergeObjectState state);

// Re-evaluates every ancestor of the node, from its parent up to the root:
// an ancestor whose children agree takes their state; one whose children
// disagree becomes a mixed state that remembers the side it was on.
void UpdateParentDecision(DiffTreeNode& node);

// The whole tree takes state; both trees are painted once. False unless the
// root takes part in merge decisions.
bool DecideAll(DiffTreeNode& root, MergeObjectState state);

// The selected object with its shown content takes state, its ancestors are
// re-evaluated and both trees painted; nothing without a selection.
void DecideSelected(DiffTreeSelection& selection, MergeObjectState state);

// The root item's merge-result object with one added reference, which the
// caller releases; false (and *out untouched) unless the root takes part in
// merge decisions and has one.
bool GetMergeResult(const DiffTreeNode& root, INodeMergeResult** out);

}  // namespace tessel
