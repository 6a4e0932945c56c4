// A merge result read as any host reads it, through INodeMergeResult alone:
// its objects in order, each with its depth, and the texts of its getters.
#pragma once

#include <functional>
#include <string>

#include "com/merge_result_interface.h"

namespace tessel::cli {

// Visits root at depth and every object below it, parents before their
// children in the order of their indices, one level deeper each; without
// recursion.
void ForEachMergeObject(INodeMergeResult& root, int depth,
                        const std::function<void(INodeMergeResult& object, int depth)>& visit);

// What one of the object's text getters answers; empty when it answers none.
std::string MergeObjectText(INodeMergeResult& object, HRESULT (STDMETHODCALLTYPE INodeMergeResult::*get)(BSTR*));

}  // namespace tessel::cli
