// Tearing down trees of owned nodes without recursion and without memory.
#pragma once

namespace tessel {

// Destroys the descendants of top: children first, each completely, the
// last child first. It keeps no stack but walks the nodes' own links, so
// that deep trees cannot overflow the thread's stack and destruction needs
// no memory, which may have run out. childrenOf(node) gives the node's
// vector of children, parentOf(node) the node that holds it; owns(child)
// whether a child's pointer owns it: a child it does not own is only let go,
// unseen. An owned node is destroyed only once it has no children left.
template <typename Node, typename ChildrenOf, typename ParentOf, typename Owns>
void DestroySubtree(Node& top, ChildrenOf childrenOf, ParentOf parentOf, Owns owns) {
    Node* node = &top;
    while (true) {
        auto& children = childrenOf(*node);
        if (!children.empty()) {
            Node& child = *children.back();
            if (owns(children.back()) && !childrenOf(child).empty()) {
                node = &child;
            } else {
                children.pop_back();
            }
            continue;
        }
        if (node == &top) return;
        node = parentOf(*node);
        childrenOf(*node).pop_back();
    }
}

// The same for nodes that own all their children.
template <typename Node, typename ChildrenOf, typename ParentOf>
void DestroySubtree(Node& top, ChildrenOf childrenOf, ParentOf parentOf) {
    DestroySubtree(top, childrenOf, parentOf, [](const auto&) { return true; });
}

}  // namespace tessel
