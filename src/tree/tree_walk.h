// Walking a tree of nodes without recursion.
#pragma once

#include <vector>

namespace tessel {

// Visits node and its descendants in pre-order, children in order, with an
// explicit stack so that deep trees are safe; visit answers whether to go on
// into the children of the node it was given.
template <typename Node, typename Visit>
void WalkPreOrder(Node& node, Visit visit) {
    // A leaf needs no stack: most walks of the visibility pass are of one.
    // Otherwise the stack is made before anything is visited, so that a
    // walk that cannot start changes nothing.
    if (node.children().empty()) {
        visit(node);
        return;
    }
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* current = stack.back();
        stack.pop_back();
        if (!visit(*current)) continue;
        const auto& children = current->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&**it);
    }
}

}  // namespace tessel
