// Tearing down trees of owned nodes without recursion.
#pragma once

#include <memory>
#include <vector>

namespace tessel {

// Destroys the descendants of top: children first, each completely, depth
// first and in order, keeping its own stack so that deep trees cannot
// overflow the thread's. childrenOf(node) gives the node's vector of owned
// children; a node is destroyed only once it has none left.
template <typename Node, typename ChildrenOf>
void DestroySubtree(Node& top, ChildrenOf childrenOf) {
    struct Frame {
        Node* node;
        std::size_t next;
    };
    std::vector<Frame> stack{{&top, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        std::vector<std::unique_ptr<Node>>& children = childrenOf(*frame.node);
        if (frame.next == children.size()) {
            children.clear();
            stack.pop_back();
            continue;
        }
        std::unique_ptr<Node>& child = children[frame.next];
        if (childrenOf(*child).empty()) {
            child.reset();
            ++frame.next;
        } else {
            stack.push_back({child.get(), 0});
        }
    }
}

}  // namespace tessel
