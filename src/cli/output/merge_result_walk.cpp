/*
 * Reads a merge result through its COM interface: a depth-first walk that hands each object to a
 * callback, and a helper that calls one text getter, chosen by member pointer, and returns UTF-8.
 */
#include "cli/output/merge_result_walk.h"

#include <utility>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"

namespace tessel::cli {

void ForEachMergeObject(INodeMergeResult& root, int depth,
                        const std::function<void(INodeMergeResult& object, int depth)>& visit) {
    std::vector<std::pair<ComPtr<INodeMergeResult>, int>> stack;
    stack.emplace_back(ComPtr<INodeMergeResult>(&root), depth);
    while (!stack.empty()) {
        // Moved out before the pop, because pushing children may reallocate the stack.
        auto [node, level] = std::move(stack.back());
        stack.pop_back();
        visit(*node.Get(), level);
        LONG count = 0;
        node->GetChildCount(&count);
        // Pushed last to first, so that child 0 is popped next; a child that cannot be fetched is
        // skipped with its subtree.
        for (LONG i = count; i-- > 0;) {
            ComPtr<INodeMergeResult> child;
            if (node->GetObjectChildren(i, child.Put()) == S_OK) stack.emplace_back(std::move(child), level + 1);
        }
    }
}

std::string MergeObjectText(INodeMergeResult& object, HRESULT (STDMETHODCALLTYPE INodeMergeResult::*get)(BSTR*)) {
    Bstr text;
    (object.*get)(text.Put());
    return text.Utf8();
}

}  // namespace tessel::cli
