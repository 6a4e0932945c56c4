// Tearing down trees of owned nodes without recursion and without memory.
#pragma once

namespace tessel {

// Destroys the descendants of top: children first, each completely, the
// last child first. It keeps no stack but walks the nodes' own links, so
// that deep trees cannot overflow the thread's stack and destruction needs
// no memory, which may have run out. childrenOf(node) gives the node's
// vector of owned children, parentOf(node) the node that owns it; a node is
// destroyed only once it has none left.
template <typename Node, typename ChildrenOf, typename ParentOf>
void DestroySubtree(Node& top, ChildrenOf childrenOf, ParentOf parentOf) {
    Node* node = &top;
    while (true) {
        auto& children = childrenOf(*node);
        if (!children.empty()) {
            node = children.back().get();
            continue;
        }
        if (node == &top) return;
        node = parentOf(*node);
        childrenOf(*node).pop_back();
    }
}

}  // namespace tessel
