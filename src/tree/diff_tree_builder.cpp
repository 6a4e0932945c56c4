#include "tree/diff_tree_builder.h"

#include <new>

#include "support/tree_walk.h"

namespace tessel {
namespace {

// The written path of an item from the path of its parent item.
std::string WrittenChildPath(const std::string& parentPath, const DiffResultItem& item) {
    // A short-name that is present but empty counts as none, as in ChildPath; the two must agree
    // for ArPath to match the indexed paths.
    const bool named = item.hasShortName() && !item.shortName().empty();
    // A length over 1 tells a real path from the bare "/", so "/" and "A" give "/A", not "//A". An
    // unnamed item keeps its parent's path.
    if (parentPath.size() > 1) return named ? (parentPath + "/").append(item.shortName()) : parentPath;
    return named ? std::string("/").append(item.shortName()) : "/";
}

}  // namespace

// The views are copied but the rules are held by reference, so the rule set must outlive the
// builder.
DiffTreeBuilder::DiffTreeBuilder(const DiffTreeViews& views, bool developmentSession, const RuleSet& rules)
    : views_(views), developmentSession_(developmentSession), rules_(rules) {}

std::string DiffTreeBuilder::ArPath(const DiffResultItem* item) {
    std::vector<const DiffResultItem*> chain;
    for (; item != nullptr; item = item->parent()) chain.push_back(item);
    std::string path = "/";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path = WrittenChildPath(path, **it);
    return path;
}

const std::string* DiffTreeBuilder::NamingRule(std::string_view tag) {
    if (rules_.namingRules.empty()) return nullptr;
    // The rules are looked up in a buffer the builder keeps: a large build
    // allocates nothing per node.
    nameKey_.assign(tag);
    const auto rule = rules_.namingRules.find(nameKey_);
    return rule != rules_.namingRules.end() ? &rule->second : nullptr;
}

Flags<NodeRole> DiffTreeBuilder::NodeRoles() const {
    return developmentSession_ ? NodeRole::kMergeEnabled | NodeRole::kClimbToObject : Flags<NodeRole>();
}

PathIndex::Entry DiffTreeBuilder::ChildPath(PathIndex::Entry parentPath, const DiffResultItem& item) {
    const bool named = item.hasShortName() && !item.shortName().empty();
    // An unnamed item shares its parent's entry, so several nodes can be registered for one path.
    return named ? pathIndex_.Child(parentPath, item.shortName()) : parentPath;
}

void DiffTreeBuilder::FinishNode(DiffTreeNode& node, PathIndex::Entry path) {
    const std::string_view tag = node.item().tag();
    if (!hidingTags_.empty() && hidingTags_.contains(tag)) node.hidden = true;
    if (!ignoringTags_.empty() && ignoringTags_.contains(tag)) node.suppressed = true;
    pathIndex_.Register(path, node);

    // The labels are read from the item, with the name a naming rule gives
    // its tag.
    if (const std::string* name = NamingRule(tag))
        node.SetItemTexts(*name);
    else
        node.SetItemTexts();
}

void DiffTreeBuilder::BuildSubtree(DiffTreeNode& top, PathIndex::Entry topPath) {
    // Parents are finished before their children, so an element without a
    // short-name never displaces its named ancestor in the path index; the
    // explicit stack keeps deep results off the thread's stack.
    struct Frame {
        DiffTreeNode* node;
        PathIndex::Entry path;
        std::size_t next;
    };
    FinishNode(top, topPath);
    // Left to grow, a list of 5 children would take 4 slots and then 8, and the tree's memory
    // would keep both.
    top.ReserveChildren(top.item().children().size());
    std::vector<Frame> stack{{&top, topPath, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto& items = frame.node->item().children();
        if (frame.next == items.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the push below, which may reallocate the stack and leave frame
        // dangling.
        DiffResultItem& childItem = *items[frame.next++];
        DiffTreeNode& child =
            DiffTreeNode::Create(childItem, *frame.node, NodeRoles());
        const PathIndex::Entry path = ChildPath(frame.path, childItem);
        FinishNode(child, path);
        child.ReserveChildren(childItem.children().size());
        // The child goes on top, so its whole subtree is built before its next sibling and paths
        // are registered in document order.
        stack.push_back({&child, path, 0});
    }
}

bool DiffTreeBuilder::BuildTree(const DiffResultItemList& items, std::unique_ptr<DiffTreeNode>& root) {
    root.reset();
    try {
        hidingTags_ = {rules_.hidingTags.begin(), rules_.hidingTags.end()};
        ignoringTags_ = {rules_.ignoringTags.begin(), rules_.ignoringTags.end()};
        std::size_t count = 0;
        for (const auto& item : items) count += 1 + item->LoadedBelow();
        pathIndex_.Reserve(count);
        for (const auto& item : items) {
            std::unique_ptr<DiffTreeNode> top =
                DiffTreeNode::CreateRoot(*item, views_, NodeRoles());
            BuildSubtree(*top, ChildPath(PathIndex::kRoot, *item));
            // Further top-level items are built but are not part of the
            // displayed tree (a result file has one top-level element); the
            // builder keeps them while its path index may refer to them.
            if (!root)
                root = std::move(top);
            else
                detached_.push_back(std::move(top));
        }
    } catch (const std::bad_alloc&) {
        root.reset();
        return false;
    }
    return true;
}

std::vector<DiffTreeNode*> DiffTreeBuilder::CollectTopmost(DiffTreeNode& node, std::string_view tag) {
    std::vector<DiffTreeNode*> found;
    for (const auto& child : node.children()) {
        WalkPreOrder(*child, [&](DiffTreeNode& current) {
            if (current.item().tag() != tag) return true;
            found.push_back(&current);
            // Returning false keeps the walk out of a match, so a match nested in another is not
            // listed.
            return false;
        });
    }
    return found;
}

}  // namespace tessel
