#include "tree/merge_decisions.h"

#include <optional>

#include "result/diff_result_item.h"
#include "tree/element_type_catalogue.h"
#include "tree/node_merge_result.h"
#include "tree/tree_rows.h"
#include "support/tree_walk.h"

namespace tessel {
namespace {

// A long walk marks rows with redrawing off in both trees, when there are trees.
void PauseRedraw(const DiffTreeViews& views, std::optional<RedrawPause>& pause) {
    if (views.HasTrees()) pause.emplace(*views.sourceTree, *views.changeTree);
}

enum class Outcome {
    kLeftAsIs,    // an added or removed first-level object, which can only be overwritten
    kNoDecision,  // the node takes no decisions
    kDecided,
};

// The stored state is read first, so that SetState runs just for a real change. The rows are
// marked even without one: a copy of the element shares the object and may have stored the state
// already, while the rows of this node still show the old one.
Outcome DecideOne(DiffTreeNode& node, MergeObjectState state, bool onlyShown) {
    const DiffResultItem& item = node.item();
    if (ElementTypeCatalogue::IsFirstLevelObjectType(item.tag()) &&
        (item.kind() == ADDED || item.kind() == REMOVED) && state != OverwriteWorkspaceObject)
        return Outcome::kLeftAsIs;
    ZNodeMergeResult* object = node.mergeEnabled ? MergeResultOf(item) : nullptr;
    MergeObjectState current;
    if (object == nullptr || object->GetObjectState(&current) != S_OK) return Outcome::kNoDecision;
    // A hidden level has no rows of its own but is part of what is shown.
    if (current != state && (!onlyShown || node.HasRows() || node.hidden)) object->SetState(state);
    ShowDecision(node, state);
    return Outcome::kDecided;
}

}  // namespace

bool GetMergeState(const DiffTreeNode& node, MergeObjectState& state) {
    return node.mergeEnabled && ReadMergeState(node.item(), state);
}

bool SetDecision(DiffTreeNode& node, MergeObjectState state, Flags<DecisionScope> scope) {
    const bool onlyShown = scope.Has(DecisionScope::kOnlyShown);
    Outcome top = Outcome::kNoDecision;
    bool anyDecided = false;
    // The walk goes below a node only when this answers true, so without kRecursive it ends at the
    // first node. With it, a node left as is or without a decision also keeps its subtree from
    // being visited.
    WalkPreOrder(node, [&](DiffTreeNode& current) {
        const Outcome outcome = DecideOne(current, state, onlyShown);
        if (&current == &node) top = outcome;
        anyDecided = anyDecided || outcome == Outcome::kDecided;
        return outcome == Outcome::kDecided && scope.Has(DecisionScope::kRecursive);
    });
    // Invalidating once covers every row the walk marked.
    if (anyDecided) node.views().InvalidateBoth();
    return top != Outcome::kNoDecision;
}

void ShowDecision(const DiffTreeNode& node, MergeObjectState state) {
    // Rows not in the trees yet show the state when they are inserted.
    if (!node.HasInsertedRows()) return;
    ShowDecision(state, *node.views().sourceTree, node.insertedSourceRow(), *node.views().changeTree,
                 node.insertedChangeRow());
}

void UpdateParentDecision(DiffTreeNode& node) {
    // Bottom up, because each ancestor reads the state its own child was given one step earlier.
    for (DiffTreeNode* parent = node.parent(); parent != nullptr; parent = parent->parent()) {
        bool anyRead = false;
        bool agree = true;
        MergeObjectState common = KeepWorkspaceObject;
        for (const auto& child : parent->children()) {
            MergeObjectState state;
            // Children without a decision have no say. A parent with no other children keeps its
            // state, and the climb goes on above it.
            if (!GetMergeState(*child, state)) continue;
            if (!anyRead) {
                anyRead = true;
                common = state;
            } else if (state != common) {
                agree = false;
                break;
            }
        }
        if (!anyRead) continue;
        if (agree) {
            SetDecision(*parent, common, {});
            continue;
        }
        // Disagreeing children: the mixed state remembers the side the
        // element was on before.
        MergeObjectState own;
        if (!GetMergeState(*parent, own)) continue;
        // With one child on keep and one on overwrite, a parent on overwrite becomes
        // MergeWorkspaceObjectImport and one on keep MergeWorksapceObjectLoaded. A parent that is
        // already mixed matches neither test and stays as it is.
        if (own == OverwriteWorkspaceObject)
            SetDecision(*parent, MergeWorkspaceObjectImport, {});
        else if (own == KeepWorkspaceObject)
            SetDecision(*parent, MergeWorksapceObjectLoaded, {});
    }
}

bool DecideAll(DiffTreeNode& root, MergeObjectState state) {
    if (!root.mergeEnabled) return false;
    bool decided = false;
    {
        std::optional<RedrawPause> pause;
        PauseRedraw(root.views(), pause);
        // Every row changes its marks: with the rows out of sight, no tree
        // redoes its scroll bars over all its rows for each of them.
        std::optional<TopRowsClosed> closed;
        if (root.views().HasTrees()) closed.emplace(root);
        decided = SetDecision(root, state, DecisionScope::kRecursive);
    }
    UpdateParentDecision(root);
    root.views().PaintBoth();
    return decided;
}

void DecideSelected(DiffTreeSelection& selection, MergeObjectState state) {
    DiffTreeNode* node = selection.selectedNode();
    if (node == nullptr || !node->mergeEnabled) return;
    {
        std::optional<RedrawPause> pause;
        PauseRedraw(node->views(), pause);
        SetDecision(*node, state, DecisionScope::kOnlyShown | DecisionScope::kRecursive);
        UpdateParentDecision(*node);
    }
    node->views().PaintBoth();
}

bool GetMergeResult(const DiffTreeNode& root, INodeMergeResult** out) {
    if (out == nullptr || !root.mergeEnabled) return false;
    // The ComPtr takes a reference of its own, and Detach hands that one over instead of releasing
    // it.
    ComPtr<INodeMergeResult> object(root.item().mergeResult());
    if (!object) return false;
    *out = object.Detach();
    return true;
}

}  // namespace tessel
