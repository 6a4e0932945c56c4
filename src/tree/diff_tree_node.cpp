#include "tree/diff_tree_node.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "result/diff_result_item.h"
#include "tree/element_type_catalogue.h"
#include "support/flag_scope.h"
#include "tree/node_merge_result.h"
#include "tree/tree_rows.h"
#include "support/tree_walk.h"
#include "tree/visibility.h"

namespace tessel {
namespace {

std::atomic<std::uint32_t> shapeChanges{1};

}  // namespace

std::uint32_t DiffTreeNode::ShapeChanges() { return shapeChanges.load(std::memory_order_relaxed); }

void DiffTreeNode::NoteShapeChange() {
    // 0 stands for never computed.
    if (shapeChanges.fetch_add(1, std::memory_order_relaxed) + 1 == 0) shapeChanges.store(1);
}

void DiffTreeViews::InvalidateBoth() const {
    if (!HasTrees()) return;
    sourceTree->Invalidate(true);
    changeTree->Invalidate(true);
}

void DiffTreeViews::PaintBoth() const {
    if (!HasTrees()) return;
    sourceTree->Update();
    changeTree->Update();
}

void DiffTreeSelection::ClearSelection() {
    DiffTreeNode* node = selectedNode_;
    if (node == nullptr) return;
    const DiffTreeViews& views = node->views();
    if (views.HasTrees() && views.sourceTree->HasWindow() && views.changeTree->HasWindow()) {
        node->Unmark();
        views.InvalidateBoth();
        views.PaintBoth();
    }
    selectedNode_ = nullptr;
}

RedrawPause::RedrawPause(TreeView& sourceTree, TreeView& changeTree)
    : sourceTree_(sourceTree), changeTree_(changeTree) {
    sourceTree_.SetRedraw(false);
    changeTree_.SetRedraw(false);
}

RedrawPause::~RedrawPause() {
    sourceTree_.SetRedraw(true);
    changeTree_.SetRedraw(true);
}

DiffTreeNode::DiffTreeNode(Private, DiffResultItem& item, DiffTreeNode* parent, DiffTreeShared& shared,
                           Flags<NodeRole> role)
    : climbToObject(role.Has(NodeRole::kClimbToObject)),
      mergeEnabled(role.Has(NodeRole::kMergeEnabled)),
      isGroup(role.Has(NodeRole::kGroup)),
      tagClasses_(ElementTypeCatalogue::ClassesOf(item.tag())),
      valueChange_(item.IsValueChange()),
      shared_(&shared),
      item_(&item),
      parent_(parent) {}

std::unique_ptr<DiffTreeNode> DiffTreeNode::CreateRoot(DiffResultItem& item, const DiffTreeViews& views,
                                                       Flags<NodeRole> role) {
    auto shared = std::make_unique<DiffTreeShared>(views);
    auto node = std::make_unique<DiffTreeNode>(Private{}, item, nullptr, *shared, role);
    // From here the root holds the memory and views.
    shared.release();
    node->TakeMergeStep();
    return node;
}

DiffTreeNode& DiffTreeNode::Create(DiffResultItem& item, DiffTreeNode& parent, Flags<NodeRole> role) {
    // The node is never destroyed on its own: it holds nothing that must be
    // given back but memory of its tree, which the root gives back whole.
    DiffTreeShared& shared = *parent.shared_;
    parent.children_.MakeRoomForOne(shared.memory);
    void* place = shared.memory.allocate(sizeof(DiffTreeNode), alignof(DiffTreeNode));
    DiffTreeNode* node = std::construct_at(static_cast<DiffTreeNode*>(place), Private{}, item, &parent, shared, role);
    parent.children_.push_back(node);
    NoteShapeChange();
    node->TakeMergeStep();
    return *node;
}

Flags<NodeRole> DiffTreeNode::role() const {
    Flags<NodeRole> role;
    if (mergeEnabled) role = role.With(NodeRole::kMergeEnabled);
    if (climbToObject) role = role.With(NodeRole::kClimbToObject);
    if (isGroup) role = role.With(NodeRole::kGroup);
    return role;
}

void DiffTreeNode::TakeMergeStep() {
    if (!mergeEnabled || item_->mergeResult() != nullptr) return;
    ZNodeMergeResult* object = CreateMergeResult(*item_);
    if (object == nullptr) throw std::bad_alloc();
    object->SetState(OverwriteWorkspaceObject);
    // Nodes are made only by a build, whose rows go in afterwards and which
    // invalidates both trees once at its end.
}

// Only a root is destroyed; its nodes go with its memory.
DiffTreeNode::~DiffTreeNode() { delete shared_; }

DiffTreeNode& DiffTreeNode::CloneUnder(DiffTreeNode& newParent) const {
    auto copyOne = [](const DiffTreeNode& source, DiffTreeNode& under) -> DiffTreeNode& {
        DiffTreeNode& copy = Create(*source.item_, under, source.role().Without(NodeRole::kGroup));
        copy.CopyTexts(source);
        copy.suppressed = source.suppressed;
        copy.hidden = source.hidden;
        return copy;
    };
    DiffTreeNode& top = copyOne(*this, newParent);
    // Pairs of (original, copy) whose children still need copying, in order.
    std::vector<std::pair<const DiffTreeNode*, DiffTreeNode*>> stack{{this, &top}};
    while (!stack.empty()) {
        const auto [source, copy] = stack.back();
        stack.pop_back();
        std::vector<std::pair<const DiffTreeNode*, DiffTreeNode*>> copied;
        for (const DiffTreeNode* child : source->children_) copied.emplace_back(child, &copyOne(*child, *copy));
        for (auto it = copied.rbegin(); it != copied.rend(); ++it) stack.push_back(*it);
    }
    return top;
}

void DiffTreeNode::MoveUnder(DiffTreeNode* newParent) {
    if (newParent == nullptr || parent_ == nullptr || newParent->shared_ != shared_) return;
    auto& siblings = parent_->children_;
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    if (found == siblings.end()) return;
    newParent->children_.MakeRoomForOne(shared_->memory);
    siblings.erase(found);
    parent_ = newParent;
    newParent->children_.push_back(this);
    NoteShapeChange();
    if (marked || marksBelow_) NoteMarkBelowAncestors();
}

void DiffTreeNode::MoveAllUnder(const std::vector<DiffTreeNode*>& nodes, DiffTreeNode& newParent) {
    // Everything that allocates comes first, so that running out of memory
    // leaves the tree as it was.
    std::unordered_map<const DiffTreeNode*, std::size_t> slotOf;
    std::vector<DiffTreeNode*> oldParents;
    std::unordered_set<const DiffTreeNode*> seenParents;
    for (DiffTreeNode* node : nodes) {
        if (node->parent_ == nullptr || node->shared_ != newParent.shared_ ||
            !slotOf.try_emplace(node, slotOf.size()).second)
            continue;
        if (seenParents.insert(node->parent_).second) oldParents.push_back(node->parent_);
    }
    std::vector<DiffTreeNode*> moved(slotOf.size());
    newParent.children_.reserve(newParent.children_.size() + moved.size(), newParent.shared_->memory);

    for (DiffTreeNode* parent : oldParents) {
        auto& siblings = parent->children_;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (const auto slot = slotOf.find(siblings[i]); slot != slotOf.end()) {
                moved[slot->second] = siblings[i];
            } else {
                siblings[kept++] = siblings[i];
            }
        }
        siblings.Truncate(kept);
    }
    for (DiffTreeNode* node : moved) {
        node->parent_ = &newParent;
        if (node->marked || node->marksBelow_) node->NoteMarkBelowAncestors();
        newParent.children_.push_back(node);
    }
    NoteShapeChange();
}

DiffTreeNode* DiffTreeNode::NextShownNode() {
    if (!HasRows() || !TreesHaveWindows()) return NextShownNodeInStoredOrder();
    // The rows as they show, which the sort of each level ordered: after the
    // node's rows and everything below them, the first row at their level
    // or above whose node is a child of one of the node's ancestors. A row
    // of another node stands for what lies below a node without rows.
    std::unordered_set<const DiffTreeNode*> ancestors;
    for (const DiffTreeNode* above = parent_; above != nullptr; above = above->parent_) ancestors.insert(above);
    const TreeView& tree = sourceTree();
    for (HTREEITEM level = EnsureSourceRow(); level != nullptr; level = tree.GetNextItem(level, TVGN_PARENT)) {
        for (HTREEITEM row = tree.GetNextItem(level, TVGN_NEXT); row != nullptr; row = tree.GetNextItem(row, TVGN_NEXT)) {
            auto* node = reinterpret_cast<DiffTreeNode*>(tree.GetItemData(row));
            if (node != nullptr && ancestors.contains(node->parent_)) return node;
        }
    }
    return nullptr;
}

DiffTreeNode* DiffTreeNode::NextShownNodeInStoredOrder() const {
    const DiffTreeNode* current = this;
    for (const DiffTreeNode* above = parent_; above != nullptr; current = above, above = above->parent_) {
        const auto& siblings = above->children_;
        auto it = std::find(siblings.begin(), siblings.end(), current);
        if (it == siblings.end()) continue;
        for (++it; it != siblings.end(); ++it)
            if ((*it)->HasRows()) return *it;
    }
    return nullptr;
}

HTREEITEM DiffTreeNode::EnsureSourceRow() {
    InsertDueRows(*this);
    return rowState_.rows.source;
}

HTREEITEM DiffTreeNode::EnsureChangeRow() {
    InsertDueRows(*this);
    return rowState_.rows.change;
}

bool DiffTreeNode::TreesHaveWindows() const {
    return views().HasTrees() && sourceTree().HasWindow() && changeTree().HasWindow();
}

void DiffTreeNode::Select() {
    if (!TreesHaveWindows()) return;
    DiffTreeSelection& current = selection();
    if (current.selectedNode() == this) {
        marked = true;
        NoteMarkBelowAncestors();
        current.SetSelectedNode(this);
        sourceTree().SelectCaret(EnsureSourceRow());
        changeTree().SelectCaret(EnsureChangeRow());
        // A tree scrolls its caret into view only where it moved.
        ShowSameFirstRow(sourceTree(), changeTree());
        return;
    }
    current.ClearSelection();
    const RedrawPause pause(sourceTree(), changeTree());
    const Flags<Marking> subtree = mergeEnabled ? Flags<Marking>(Marking::kSubtree) : Flags<Marking>();
    MarkSelected(climbToObject ? subtree.With(Marking::kClimb) : subtree);
    if (current.selectedNode() == nullptr && HasRows()) {
        current.SetSelectedNode(this);
        MarkSelected(subtree);
    }
    ShowSameFirstRow(sourceTree(), changeTree());
}

void DiffTreeNode::MarkSelected(Flags<Marking> marking) {
    DiffTreeNode* start = this;
    if (marking.Has(Marking::kClimb)) {
        DiffTreeNode* stop = this;
        while (stop != nullptr && !stop->tagClasses_.Has(TagClass::kFirstLevelObject) &&
               !stop->tagClasses_.Has(TagClass::kSelectionStop))
            stop = stop->parent_;
        if (stop == nullptr) return;
        stop->marked = true;
        selection().SetSelectedNode(stop);
        sourceTree().SelectCaret(stop->EnsureSourceRow());
        changeTree().SelectCaret(stop->EnsureChangeRow());
        start = stop;
    }
    WalkPreOrder(*start, [&](DiffTreeNode& node) {
        node.marked = true;
        if (node.HasInsertedRows()) {
            sourceTree().SetItemState(node.rowState_.rows.source, TVIS_SELECTED, TVIS_SELECTED);
            changeTree().SetItemState(node.rowState_.rows.change, TVIS_SELECTED, TVIS_SELECTED);
        } else if (node.HasRows()) {
            node.rowState_.selectedWhenInserted = true;
        }
        if (!marking.Has(Marking::kSubtree)) return false;
        node.marksBelow_ = !node.children_.empty();
        return true;
    });
    start->NoteMarkBelowAncestors();
}

void DiffTreeNode::NoteMarkBelowAncestors() {
    for (DiffTreeNode* above = parent_; above != nullptr && !above->marksBelow_; above = above->parent_)
        above->marksBelow_ = true;
}

void DiffTreeNode::UnmarkRows() {
    if (!HasRows()) return;
    marked = false;
    rowState_.selectedWhenInserted = false;
    if (HasInsertedRows()) {
        sourceTree().SetItemState(rowState_.rows.source, 0, TVIS_SELECTED);
        changeTree().SetItemState(rowState_.rows.change, 0, TVIS_SELECTED);
    }
}

void DiffTreeNode::Unmark() {
    // Every node with rows in the subtree loses its mark. Marks lie only
    // where marksBelow_ leads, so the walk goes no further; the one row
    // marked otherwise is each tree's caret, which the tree view selects.
    // The nodes are found before any changes, so that running out of
    // memory changes nothing.
    std::vector<DiffTreeNode*> visited;
    WalkPreOrder(*this, [&](DiffTreeNode& node) {
        visited.push_back(&node);
        return node.marksBelow_;
    });
    for (DiffTreeNode* node : visited) node->UnmarkRows();
    // Bottom up: a level keeps marksBelow_ while a node below it keeps its
    // mark (one without rows does).
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) {
        DiffTreeNode& node = **it;
        if (!node.marksBelow_) continue;
        node.marksBelow_ = std::any_of(node.children_.begin(), node.children_.end(),
                                       [](const auto& child) { return child->marked || child->marksBelow_; });
    }
    if (!views().HasTrees()) return;
    for (TreeView* tree : {views().sourceTree, views().changeTree}) {
        const HTREEITEM caret = tree->GetNextItem(nullptr, TVGN_CARET);
        auto* node = caret != nullptr ? reinterpret_cast<DiffTreeNode*>(tree->GetItemData(caret)) : nullptr;
        const DiffTreeNode* above = node;
        while (above != nullptr && above != this) above = above->parent_;
        if (above != nullptr) node->UnmarkRows();
    }
}

void DiffTreeNode::ApplyToRows(UINT action) {
    // A row that is not in the trees yet has never been expanded: there is
    // nothing to collapse. Expanding needs the rows and those below them.
    if (action == TVE_COLLAPSE && !HasInsertedRows()) return;
    InsertDueRows(*this);
    InsertChildRows(*this);
    sourceTree().Expand(rowState_.rows.source, action);
    changeTree().Expand(rowState_.rows.change, action);
    if (action != TVE_COLLAPSE) ExposeChildRows(*this);
}

void DiffTreeNode::ExpandCollapse(UINT action, Flags<Expansion> expansion) {
    // Package levels and group rows pass the walk on to their children and,
    // when collapsing, close themselves afterwards; elements act before
    // their children. The explicit stack records which post-step is owed.
    struct Frame {
        DiffTreeNode* node;
        bool childrenDone;
    };
    std::vector<Frame> stack{{this, false}};
    // The ancestors this walk has opened carry its number; a walk started
    // from a handler inside this one has a number of its own.
    static std::atomic<std::uint32_t> walks{0};
    std::uint32_t walk = ++walks;
    if (walk == 0) walk = ++walks;
    while (!stack.empty()) {
        Frame frame = stack.back();
        stack.pop_back();
        DiffTreeNode& node = *frame.node;
        const bool passThrough = node.tagClasses_.Has(TagClass::kPackageStructure) || node.isGroup;
        if (frame.childrenDone) {
            if (action == TVE_COLLAPSE && node.HasRows()) node.ApplyToRows(TVE_COLLAPSE);
            continue;
        }
        bool descend = true;
        if (passThrough) {
            stack.push_back({&node, true});
        } else {
            if (node.HasRows()) {
                if (action == TVE_EXPAND) {
                    // Every ancestor up to the root is expanded; a chain met
                    // again was opened earlier in this walk, up to the root.
                    for (DiffTreeNode* above = node.parent_; above != nullptr && above->openedByWalk_ != walk;
                         above = above->parent_) {
                        above->openedByWalk_ = walk;
                        if (!above->HasRows()) continue;
                        if (expansion.Has(Expansion::kDeepestFirst)) {
                            // Its rows and those below them go in now, top
                            // down; they open after the walk.
                            InsertDueRows(*above);
                            InsertChildRows(*above);
                        } else {
                            above->ApplyToRows(TVE_EXPAND);
                        }
                    }
                }
                if (!expansion.Has(Expansion::kSkipSelf)) node.ApplyToRows(action);
            }
            descend = expansion.Has(Expansion::kRecursive) && !(node.HasRows() && node.item_->kind() != CHANGED);
        }
        // Below a node the visibility pass does not show, no node has rows.
        if (!descend || !node.rowState_.shown) continue;
        for (auto it = node.children_.rbegin(); it != node.children_.rend(); ++it) stack.push_back({*it, false});
    }
    if (expansion.Has(Expansion::kDeepestFirst)) ExpandMarkedDeepestFirst(walk);
    // A package level or group row opens only as the ancestor of an element
    // with rows; one asked to open itself that holds none (a group of empty
    // groups) still opens, so that both of its rows stay in step.
    const bool passThrough = tagClasses_.Has(TagClass::kPackageStructure) || isGroup;
    if (action == TVE_EXPAND && passThrough && !expansion.Has(Expansion::kSkipSelf) && HasRows()) ApplyToRows(TVE_EXPAND);
}

void DiffTreeNode::ExpandMarkedDeepestFirst(std::uint32_t walk) {
    // The marked nodes hang together up to this node: children go before
    // their parents.
    if (openedByWalk_ != walk) return;
    const auto marked = [walk](const DiffTreeNode& node) { return node.openedByWalk_ == walk; };
    WalkPostOrder(*this, marked, [this](DiffTreeNode& node) {
        if (!node.HasInsertedRows()) return;
        sourceTree().Expand(node.rowState_.rows.source, TVE_EXPAND);
        changeTree().Expand(node.rowState_.rows.change, TVE_EXPAND);
        ExposeChildRows(node);
    });
}

void DiffTreeNode::ExpandPair(Flags<Expansion> expansion) {
    if (expanding || !TreesHaveWindows()) return;
    const FlagScope inProgress(expanding);
    const RedrawPause pause(sourceTree(), changeTree());
    ExpandCollapse(TVE_EXPAND, expansion);
    // Each tree scrolls what opened into view by itself.
    ShowSameFirstRow(sourceTree(), changeTree());
}

void DiffTreeNode::CollapsePair() {
    ExpandCollapse(TVE_COLLAPSE, Expansion::kRecursive);
    if (TreesHaveWindows()) ShowSameFirstRow(sourceTree(), changeTree());
}

bool DiffTreeNode::IsChange() const {
    // An added or removed first-level object is not counted as a change;
    // every other element that is not equal is.
    const auto ownChange = [](const DiffTreeNode& node) {
        return !node.tagClasses_.Has(TagClass::kFirstLevelObject) || node.item_->kind() == CHANGED;
    };
    if (item_->kind() != EQUAL) return ownChange(*this);
    // An equal element is a change exactly when something below it is: the
    // search runs down through equal elements only.
    std::vector<const DiffTreeNode*> stack;
    for (const DiffTreeNode* child : children_) stack.push_back(child);
    while (!stack.empty()) {
        const DiffTreeNode& node = *stack.back();
        stack.pop_back();
        if (node.item_->kind() == EQUAL) {
            for (const DiffTreeNode* child : node.children_) stack.push_back(child);
        } else if (ownChange(node)) {
            return true;
        }
    }
    return false;
}


}  // namespace tessel
