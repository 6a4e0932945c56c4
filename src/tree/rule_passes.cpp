#include "tree/rule_passes.h"

#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "tree/element_type_catalogue.h"
#include "tree/merge_decisions.h"
#include "tree/node_merge_result.h"
#include "support/tree_walk.h"

namespace tessel {
namespace {

// A node counts as inside itself, so the passes also turn away a copy of a node into that same
// node.
bool IsInside(const DiffTreeNode& node, const DiffTreeNode& top) {
    for (const DiffTreeNode* current = &node; current != nullptr; current = current->parent())
        if (current == &top) return true;
    return false;
}

}  // namespace

DiffTreeNode* ChildNames::Find(const DiffTreeNode& parent, std::string_view name) {
    auto names = byParent_.find(&parent);
    if (names == byParent_.end()) names = Index(parent);
    auto found = names->second.find(name);
    if (found == names->second.end()) return nullptr;
    // Children are only appended, so the first of a name stays the first
    // while it is there; one moved away needs the names read again.
    if (found->second->parent() == &parent) return found->second;
    names = Index(parent);
    found = names->second.find(name);
    return found != names->second.end() ? found->second : nullptr;
}

void ChildNames::Appended(const DiffTreeNode& parent, DiffTreeNode& child) {
    const auto names = byParent_.find(&parent);
    if (names == byParent_.end()) return;
    const DiffResultItem& item = child.item();
    if (item.hasShortName()) names->second.try_emplace(item.shortName(), &child);
}

void ChildNames::Changed(const DiffTreeNode& parent) { byParent_.erase(&parent); }

ChildNames::Parents::iterator ChildNames::Index(const DiffTreeNode& parent) {
    Names names;
    for (const auto& child : parent.children()) {
        const DiffResultItem& item = child->item();
        if (item.hasShortName()) names.try_emplace(item.shortName(), child);
    }
    return byParent_.insert_or_assign(&parent, std::move(names)).first;
}

namespace {

// The path an inlined reference names: its NEW text when added, OLD when
// removed, VALUE otherwise; a changed reference names none of its two.
std::optional<std::string_view> ReferenceText(const DiffResultItem& item) {
    switch (item.kind()) {
        case ADDED: return item.newText();
        case REMOVED: return item.oldText();
        case CHANGED: return std::nullopt;
        default: return item.valueText();
    }
}

DiffTreeNode* NodeAtPath(const DiffTreeBuilder& builder, std::string_view path) {
    return builder.pathIndex().Find(path);
}

}  // namespace

DiffResultItem& GroupItems::Add(DiffResultItem& parent, std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    // Room first, so that the item once added is also listed; doubling
    // keeps many groups from copying the list for each.
    if (items_.size() == items_.capacity()) items_.reserve(items_.size() * 2 + 8);
    Group group;
    group.path = path;
    auto item = std::make_unique<DiffResultItem>();
    item->SetKind(EQUAL);
    item->SetTag(std::string(name));
    item->SetShortName(std::string(name));
    DiffResultItem& added = parent.AddChild(std::move(item));
    group.item = &added;
    items_.push_back(std::move(group));
    // The earlier group's object is out of the merge result while this build
    // is made; it goes back in as this group's, where a new one would go.
    ZNodeMergeResult* object = earlier_ != nullptr ? earlier_->ObjectAt(path) : nullptr;
    ZNodeMergeResult* parentObject = MergeResultOf(parent);
    if (object != nullptr && parentObject != nullptr) {
        parentObject->AppendChild(*object);
        added.SetMergeResult(object);
    }
    return added;
}

ZNodeMergeResult* GroupItems::ObjectAt(std::string_view path) const {
    // Indexed when first asked: the first group made at a path answers.
    if (byPath_.empty())
        for (std::size_t i = 0; i < items_.size(); ++i) byPath_.try_emplace(items_[i].path, i);
    const auto found = byPath_.find(std::string(path));
    return found != byPath_.end() ? MergeResultOf(*items_[found->second].item) : nullptr;
}

void GroupItems::Detach() {
    // The last made first: each was the last child of its parent when made,
    // and its own group children are out before it goes.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Group& group = *it;
        DiffResultItem* parent = group.item->parent();
        // A group that is already out is passed over, so a second Detach changes nothing more.
        if (group.detached || parent == nullptr) continue;
        ZNodeMergeResult* parentObject = MergeResultOf(*parent);
        if (ZNodeMergeResult* object = MergeResultOf(*group.item); object != nullptr && parentObject != nullptr)
            parentObject->DetachChild(*object);
        // Reattach puts the item back under the parent kept here. Until then group.detached owns
        // the item, so group.item stays valid.
        group.parent = parent;
        group.detached = parent->DetachChild(*group.item);
    }
}

void GroupItems::Reattach() {
    // Back in the order they were made, each into the room its going left.
    for (Group& group : items_) {
        if (!group.detached) continue;
        group.parent->AddChild(std::move(group.detached));
        // The merge-result objects form a tree of their own, so their link is restored separately
        // from that of the items.
        ZNodeMergeResult* parentObject = MergeResultOf(*group.parent);
        if (ZNodeMergeResult* object = MergeResultOf(*group.item); object != nullptr && parentObject != nullptr)
            parentObject->AppendChild(*object);
        group.parent = nullptr;
    }
}

void GroupItems::Remove() {
    Detach();
    items_.clear();
    byPath_.clear();
}

DiffTreeNode* FindOrCreateGroup(DiffTreeNode& start, std::string_view path, Flags<NodeRole> role,
                                GroupItems* groups, ChildNames& names) {
    // "A/B" is B inside A; a leading "/" names no group of its own.
    if (path.starts_with('/')) path.remove_prefix(1);
    const std::string_view whole = path;
    DiffTreeNode* below = &start;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/')) {
        below = names.Find(*below, path.substr(0, slash));
        if (below == nullptr) return nullptr;
        path.remove_prefix(slash + 1);
    }
    if (DiffTreeNode* found = names.Find(*below, path)) return found;
    if (groups == nullptr) return nullptr;
    DiffTreeNode& group = DiffTreeNode::Create(groups->Add(start.item(), whole), *below, role.With(NodeRole::kGroup));
    group.SetSameTexts(std::string(path));
    names.Appended(*below, group);
    return &group;
}

void GroupingPass(const DiffTreeBuilder& builder, DiffTreeNode& root, GroupItems& groups, TagIndex& tags) {
    ChildNames names;
    for (const auto& [path, groupTags] : builder.rules().groupingRules) {
        const std::size_t before = groups.size();
        DiffTreeNode* group = FindOrCreateGroup(root, path, builder.NodeRoles(), &groups, names);
        if (group == nullptr) continue;
        if (groups.size() != before) tags.Add(*group);
        // A node that holds the group stays where it is.
        std::unordered_set<const DiffTreeNode*> holders;
        for (const DiffTreeNode* node = group; node != nullptr; node = node->parent()) holders.insert(node);
        for (const std::string& tag : groupTags) {
            std::vector<DiffTreeNode*> found = tags.CollectTopmost(tag);
            std::erase_if(found, [&](const DiffTreeNode* node) { return holders.contains(node); });
            if (found.empty()) continue;
            DiffTreeNode::MoveAllUnder(found, *group);
            names.Changed(*group);
        }
    }
}

void InliningPass(const DiffTreeBuilder& builder, TagIndex& tags) {
    for (const std::string& tag : builder.rules().inliningTags) {
        for (DiffTreeNode* reference : tags.CollectTopmost(tag)) {
            const std::optional<std::string_view> path = ReferenceText(reference->item());
            DiffTreeNode* target = path ? NodeAtPath(builder, *path) : nullptr;
            DiffTreeNode* parent = reference->parent();
            // A copy of an enclosing element would have to contain itself.
            if (target == nullptr || parent == nullptr || IsInside(*parent, *target)) continue;
            DiffTreeNode& copy = target->CloneUnder(*parent);
            copy.suppressed = false;
            tags.Add(copy);
            target->suppressed = true;
            reference->suppressed = true;
        }
    }
}

void InverseInliningPass(const DiffTreeBuilder& builder, TagIndex& tags) {
    for (const std::string& tag : builder.rules().inverseInliningTags) {
        for (DiffTreeNode* reference : tags.CollectTopmost(tag)) {
            DiffTreeNode* anchor = reference;
            while (anchor != nullptr && !anchor->tagClasses().Has(TagClass::kObject))
                anchor = anchor->parent();
            DiffTreeNode* target = NodeAtPath(builder, reference->item().valueText());
            if (anchor == nullptr || target == nullptr || IsInside(*target, *anchor)) continue;
            // Marked first, so that the copy of the reference is suppressed too.
            reference->suppressed = true;
            tags.Add(anchor->CloneUnder(*target));
            anchor->suppressed = true;
        }
    }
}

void ImportPresetPass(DiffTreeNode& root) {
    // The nodes of a build all take part in decisions or none does.
    if (!root.mergeEnabled) return;
    std::vector<DiffTreeNode*> presets;
    WalkPreOrder(root, [&](DiffTreeNode& node) {
        // The walk does not go below a preset, so presets nested under it are not read, whatever
        // its own value is.
        if (!node.item().hasImportModePreset()) return true;
        presets.push_back(&node);
        return false;
    });
    bool decided = false;
    for (DiffTreeNode* node : presets) {
        // Any preset other than "Keep" leaves the states as they are, and still hides the presets
        // nested below it.
        if (node->item().importModePreset() != "Keep" || !node->mergeEnabled) continue;
        // Without kOnlyShown, nodes filtered out of the view take the decision too. Added or
        // removed first-level objects stay as they are even here.
        SetDecision(*node, KeepWorkspaceObject, DecisionScope::kRecursive);
        UpdateParentDecision(*node);
        decided = true;
    }
    // One paint covers all the presets.
    if (decided) root.views().PaintBoth();
}

void RunRulePasses(DiffTreeBuilder& builder, DiffTreeNode& root, GroupItems& groups) {
    const RuleSet& rules = builder.rules();
    if (!rules.groupingRules.empty() || !rules.inliningTags.empty() || !rules.inverseInliningTags.empty()) {
        TagIndex tags(root);
        GroupingPass(builder, root, groups, tags);
        InliningPass(builder, tags);
        InverseInliningPass(builder, tags);
    }
    ImportPresetPass(root);
}

}  // namespace tessel
