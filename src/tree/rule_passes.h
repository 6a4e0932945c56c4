// The passes of the presentation rules over a built tree, run in this order:
// grouping, inlining, inverse inlining, and the import-mode presets of the
// result file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "result/diff_result_item.h"
#include "tree/diff_tree_builder.h"
#include "tree/diff_tree_node.h"
#include "tree/tag_index.h"

namespace tessel {

class ZNodeMergeResult;

// The items made for the group rows of one build. They hang below the root
// item for as long as that build's nodes show them, and are taken out again
// before the next build: a group row never turns into an element of the
// result, nor of the merge result the host reads. A group's merge-result
// object, with its decision, passes on to the group the next build makes at
// the same path, so that a host's reference to it stays in the merge result.
class GroupItems {
public:
    GroupItems() = default;
    // The items of the build after the one of earlier, which must outlive
    // them and be detached while they are made.
    explicit GroupItems(const GroupItems* earlier) : earlier_(earlier) {}
    GroupItems(const GroupItems&) = delete;
    GroupItems& operator=(const GroupItems&) = delete;
    ~GroupItems() { Remove(); }

    // A new equal item for the group at path ("A" or "A/B"), named by its
    // last name, appended to parent. It takes the merge-result object of the
    // earlier build's group at path, if there is one.
    DiffResultItem& Add(DiffResultItem& parent, std::string_view path);
    // Takes every item out of its parent but keeps it, for the nodes of a
    // build that may yet show again while the next one is made.
    void Detach();
    // Puts the detached items back where they were, needing no memory.
    void Reattach();
    // Takes every item made since the last call out of its parent, if it is
    // still in, and destroys it. The nodes that show them must be gone.
    void Remove();
    // Trades items with other, needing no memory.
    void Swap(GroupItems& other) noexcept {
        items_.swap(other.items_);
        byPath_.swap(other.byPath_);
    }
    // How many items were made.
    std::size_t size() const { return items_.size(); }

private:
    struct Group {
        std::string path;
        DiffResultItem* item = nullptr;
        // Set while the item is detached: its parent, and the item itself.
        DiffResultItem* parent = nullptr;
        DiffResultItemPtr detached;
    };
    // The merge-result object of the group at path; null when there is none.
    ZNodeMergeResult* ObjectAt(std::string_view path) const;

    // In the order they were made, so that each item's parent comes first.
    std::vector<Group> items_;
    // The first item at each path, by its place in items_; made when asked.
    mutable std::unordered_map<std::string, std::size_t> byPath_;
    const GroupItems* earlier_ = nullptr;
};

// The children of nodes by short-name, for the grouping pass: many groups
// below one node are found without a walk over its children for each.
class ChildNames {
public:
    // The first child of parent whose item's short-name is name, or null.
    DiffTreeNode* Find(const DiffTreeNode& parent, std::string_view name);
    // child was made as the last child of parent.
    void Appended(const DiffTreeNode& parent, DiffTreeNode& child);
    // Children were moved under parent.
    void Changed(const DiffTreeNode& parent);

private:
    using Names = std::unordered_map<std::string_view, DiffTreeNode*>;
    using Parents = std::unordered_map<const DiffTreeNode*, Names>;
    Parents::iterator Index(const DiffTreeNode& parent);

    Parents byParent_;
};

// Every pass, in order, over the tree the builder made; group items go to groups.
void RunRulePasses(DiffTreeBuilder& builder, DiffTreeNode& root, GroupItems& groups);

// The group node for path ("A" or "A/B") below start: each name before the
// last one must name an existing child, the last one is found or, when groups
// is given, made. A child is found by its item's short-name, whatever it is.
// Null when there is none.
DiffTreeNode* FindOrCreateGroup(DiffTreeNode& start, std::string_view path, Flags<NodeRole> role,
                                GroupItems* groups, ChildNames& names);

// The passes of the rules by tag, finding the nodes of a tag in tags, which
// they keep up to date with the nodes they make.
void GroupingPass(const DiffTreeBuilder& builder, DiffTreeNode& root, GroupItems& groups, TagIndex& tags);
void InliningPass(const DiffTreeBuilder& builder, TagIndex& tags);
void InverseInliningPass(const DiffTreeBuilder& builder, TagIndex& tags);
void ImportPresetPass(DiffTreeNode& root);

}  // namespace tessel
