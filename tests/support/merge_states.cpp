/*
 * Walks a tree of merge-result objects through the host's interface and writes one "name=state"
 * entry per object. A failed call is a test failure, but the walk goes on.
 */
#include "support/merge_states.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"

namespace tessel::test {
namespace {

const char* StateName(MergeObjectState state) {
    switch (state) {
        case KeepWorkspaceObject: return "keep";
        case OverwriteWorkspaceObject: return "overwrite";
        case MergeWorkspaceObject: return "merge";
        case MergeWorkspaceObjectImport: return "import";
        case MergeWorksapceObjectLoaded: return "loaded";
    }
    // Reached by a value that matches none of the five cases.
    return "?";
}

}  // namespace

std::string HostStates(INodeMergeResult* root) {
    std::string text;
    std::vector<ComPtr<INodeMergeResult>> stack{ComPtr<INodeMergeResult>(root)};
    while (!stack.empty()) {
        ComPtr<INodeMergeResult> object = std::move(stack.back());
        stack.pop_back();
        Bstr name;
        Bstr type;
        // Starts at zero, so a failed GetObjectState below still leaves a defined value to print.
        MergeObjectState state{};
        EXPECT_EQ(object->GetObjectName(name.Put()), S_OK);
        EXPECT_EQ(object->GetObjectType(type.Put()), S_OK);
        EXPECT_EQ(object->GetObjectState(&state), S_OK);
        const std::string shown = name.Utf8().empty() ? type.Utf8() : name.Utf8();
        text += shown + "=" + StateName(state) + " ";
        LONG count = 0;
        EXPECT_EQ(object->GetChildCount(&count), S_OK);
        // Pushes the last child first, so that child 0 is popped next: with three children the
        // pushes are 2, 1, 0 and the visits 0, 1, 2.
        for (LONG i = count; i-- > 0;) {
            ComPtr<INodeMergeResult> child;
            EXPECT_EQ(object->GetObjectChildren(i, child.Put()), S_OK);
            stack.push_back(std::move(child));
        }
    }
    return text;
}

}  // namespace tessel::test
