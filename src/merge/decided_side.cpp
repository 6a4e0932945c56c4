/*
 * Turns the decision on a result item into what the merged file takes: StateOf reads it, OwnSide
 * and TakesModified classify it, and Present looks for one decision for a side anywhere in a
 * subtree.
 */
#include "merge/decided_side.h"

#include <vector>

#include "tree/node_merge_result.h"

namespace tessel::merge {

MergeObjectState StateOf(const DiffResultItem& item) {
    MergeObjectState state = KeepWorkspaceObject;
    if (ZNodeMergeResult* object = MergeResultOf(item)) object->GetObjectState(&state);
    return state;
}

bool OwnSide(MergeObjectState state, Side side) {
    return side == Side::kMaster ? state != OverwriteWorkspaceObject : state != KeepWorkspaceObject;
}

bool TakesModified(MergeObjectState state) {
    return state == OverwriteWorkspaceObject || state == MergeWorkspaceObjectImport;
}

bool Present(const DiffResultItem& item, Side side) {
    // The order of the walk does not matter, since one hit is enough.
    std::vector<const DiffResultItem*> stack{&item};
    while (!stack.empty()) {
        const DiffResultItem* next = stack.back();
        stack.pop_back();
        if (OwnSide(StateOf(*next), side)) return true;
        for (const DiffResultItemPtr& child : next->children()) stack.push_back(child.get());
    }
    return false;
}

}  // namespace tessel::merge
