// Reads the merge decisions of a development session back from the
// control: the tree of INodeMergeResult objects that GetMergeResult hands
// out, walked with an explicit stack (result trees can be deep).
#pragma once

#include <array>
#include <string>

#include "CATessel_h.h"

namespace host {

struct MergeSummary {
    std::wstring rootType;
    long elements = 0;
    // Elements per MergeObjectState, KeepWorkspaceObject to
    // MergeWorksapceObjectLoaded.
    std::array<long, 5> byState{};
};

HRESULT SummariseMergeResult(INodeMergeResult* root, MergeSummary& summary);

// One line: "12 elements: 3 keep, 7 overwrite, 2 mixed".
std::wstring FormatMergeSummary(const MergeSummary& summary);

}  // namespace host
