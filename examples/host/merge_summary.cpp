/*
 * Counts the nodes of a merge result tree by state and turns the counts into one line of text.
 * SummariseMergeResult fills the MergeSummary that FormatMergeSummary prints. The root must not be
 * null, and a call that fails midway leaves the counts gathered so far.
 */
#include "merge_summary.h"

#include <vector>

#include <wrl/client.h>

#include "bstr.h"

namespace host {

using Microsoft::WRL::ComPtr;

HRESULT SummariseMergeResult(INodeMergeResult* root, MergeSummary& summary) {
    summary = MergeSummary{};
    Bstr type;
    HRESULT result = root->GetObjectType(type.Put());
    if (FAILED(result)) return result;
    summary.rootType = type.Text();

    std::vector<ComPtr<INodeMergeResult>> pending{ComPtr<INodeMergeResult>(root)};
    while (!pending.empty()) {
        const ComPtr<INodeMergeResult> node = std::move(pending.back());
        pending.pop_back();
        MergeObjectState state = KeepWorkspaceObject;
        long children = 0;
        if (FAILED(result = node->GetObjectState(&state))) return result;
        if (FAILED(result = node->GetChildCount(&children))) return result;
        ++summary.elements;
        // A state outside the array counts in elements but in no slot, so an unknown value cannot
        // write past the end.
        if (state >= 0 && static_cast<size_t>(state) < summary.byState.size()) ++summary.byState[state];
        for (long index = 0; index < children; ++index) {
            ComPtr<INodeMergeResult> child;
            if (FAILED(result = node->GetObjectChildren(index, &child))) return result;
            if (child) pending.push_back(std::move(child));
        }
    }
    return S_OK;
}

std::wstring FormatMergeSummary(const MergeSummary& summary) {
    // One slot is not printed, so the three figures can add up to less than elements.
    const long mixed = summary.byState[MergeWorkspaceObjectImport] + summary.byState[MergeWorksapceObjectLoaded];
    return std::to_wstring(summary.elements) + L" elements: " + std::to_wstring(summary.byState[KeepWorkspaceObject]) +
           L" keep, " + std::to_wstring(summary.byState[OverwriteWorkspaceObject]) + L" overwrite, " +
           std::to_wstring(mixed) + L" mixed";
}

}  // namespace host
