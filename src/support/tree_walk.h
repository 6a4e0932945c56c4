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

// Visits node and those of its descendants that descend lets the walk into,
// children before their parents, with an explicit stack; descend is asked
// about each child (and not about node).
template <typename Node, typename Descend, typename Visit>
void WalkPostOrder(Node& node, Descend descend, Visit visit) {
    struct Frame {
        Node* node;
        bool childrenDone;
    };
    std::vector<Frame> stack{{&node, false}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.childrenDone) {
            visit(*frame.node);
            continue;
        }
        stack.push_back({frame.node, true});
        for (auto& child : frame.node->children())
            if (descend(*child)) stack.push_back({&*child, false});
    }
}

}  // namespace tessel
