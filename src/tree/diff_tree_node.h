// One row pair of the difference tree: a row of the source tree (master
// side) and the row at the same place of the change tree (modified side),
// showing one result item. Rows exist in pairs: every change to one tree is
// made to the other in the same operation, source tree first.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/com.h"
#include "platform/windows/tree_view.h"
#include "support/arena_list.h"
#include "tree/element_type_catalogue.h"
#include "support/flags.h"
#include "tree/item_label.h"
#include "tree/node_labels.h"
#include "tree/node_row_state.h"

namespace tessel {

class DiffResultItem;
class DiffTreeNode;

// The selection of one control: the node whose object is selected in both
// trees. Each control has its own, so that two controls in one host never
// clear each other's selection.
class DiffTreeSelection {
public:
    DiffTreeNode* selectedNode() const { return selectedNode_; }
    void SetSelectedNode(DiffTreeNode* node) { selectedNode_ = node; }
    // Unmarks the selected node's subtree and repaints both trees (when they
    // have windows), then forgets the node.
    void ClearSelection();

private:
    DiffTreeNode* selectedNode_ = nullptr;
};

// When a shown node's rows go into the trees. Either way the trees show the
// same: rows below a collapsed row are not seen until it is expanded, so by
// default they are inserted only then (the rows of a collapsed row that
// shows are inserted, so that its expand button shows).
enum class RowInsertion {
    kWhenNeeded,
    kAll,  // every shown node's rows at once, by the visibility pass
};

// What every node of one control shares: the two tree views and the selection.
// A tree built before the control has its window has no views: its nodes
// get no rows, and nothing is painted.
struct DiffTreeViews {
    TreeView* sourceTree = nullptr;
    TreeView* changeTree = nullptr;
    DiffTreeSelection* selection = nullptr;
    RowInsertion rowInsertion = RowInsertion::kWhenNeeded;

    bool HasTrees() const { return sourceTree != nullptr && changeTree != nullptr; }
    // Both trees, source first, when there are trees.
    void InvalidateBoth() const;
    void PaintBoth() const;
};

// What the nodes of one tree share: its views, and the memory its nodes,
// their lists of children and their labels are taken from. The memory comes
// in large blocks and goes back all at once with the root, so that neither
// building nor letting go of a large tree allocates or frees node by node.
struct DiffTreeShared {
    explicit DiffTreeShared(const DiffTreeViews& treeViews) : views(treeViews) {}
    DiffTreeViews views;
    std::pmr::monotonic_buffer_resource memory;
    // The labels of the nodes that are not their items' own.
    NodeLabels labels;
};

// Switches redrawing of both trees off for its lifetime and back on after,
// whatever leaves the scope.
class RedrawPause {
public:
    RedrawPause(TreeView& sourceTree, TreeView& changeTree);
    ~RedrawPause();
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    TreeView& sourceTree_;
    TreeView& changeTree_;
};

// How a node takes part, fixed when it is created.
enum class NodeRole : unsigned {
    kMergeEnabled = 1,   // takes part in merge decisions; a selection marks its subtree
    kClimbToObject = 2,  // a selection climbs to the enclosing object
    kGroup = 4,          // a group row made by a grouping rule
};
template <>
struct IsFlagEnum<NodeRole> : std::true_type {};

enum class Expansion : unsigned {
    kRecursive = 1,  // on through the changed descendants
    kSkipSelf = 2,   // the node's own rows stay as they are
    // With kSkipSelf: the rows open once the walk has found them all, the
    // deepest first, each below a row not open yet. A tree view renumbers
    // its shown rows and scrolls at every opening of a shown row; these
    // open below rows not shown.
    kDeepestFirst = 4,
};
template <>
struct IsFlagEnum<Expansion> : std::true_type {};

enum class Marking : unsigned {
    kSubtree = 1,  // every descendant is marked too
    kClimb = 2,    // the mark starts at the enclosing object
};
template <>
struct IsFlagEnum<Marking> : std::true_type {};

class DiffTreeNode {
    struct Private {};

public:
    // The nodes directly below a node, in order. The root owns every node
    // of its tree; a list of children only points to them.
    using Children = ArenaList<DiffTreeNode>;

    // A node without parent: the root of a tree, which holds the memory of
    // all its nodes. In a merge-enabled node, an item without a merge-result
    // object gets one, set to overwrite the workspace object.
    static std::unique_ptr<DiffTreeNode> CreateRoot(DiffResultItem& item, const DiffTreeViews& views,
                                                    Flags<NodeRole> role);
    // A node appended to the end of parent's children, on parent's trees,
    // in the memory of parent's tree.
    static DiffTreeNode& Create(DiffResultItem& item, DiffTreeNode& parent, Flags<NodeRole> role);
    DiffTreeNode(Private, DiffResultItem& item, DiffTreeNode* parent, DiffTreeShared& shared, Flags<NodeRole> role);
    ~DiffTreeNode();
    DiffTreeNode(const DiffTreeNode&) = delete;
    DiffTreeNode& operator=(const DiffTreeNode&) = delete;

    // A deep copy at the end of newParent's children: same item, texts and
    // rule flags; no rows, marks, grey or group flag.
    DiffTreeNode& CloneUnder(DiffTreeNode& newParent) const;
    // Moves the node with its subtree to the end of newParent's children.
    // Nodes move only within their tree, whose memory they live in.
    void MoveUnder(DiffTreeNode* newParent);
    // Moves each node with its subtree to the end of newParent's children, in
    // the order given, taking each old parent's children apart only once.
    // A node listed twice moves once; one without a parent, or of another
    // tree, stays. newParent is neither one of the nodes nor inside one.
    static void MoveAllUnder(const std::vector<DiffTreeNode*>& nodes, DiffTreeNode& newParent);

    // Whether the visibility pass shows the node with rows of its own, in
    // the trees already or inserted when first needed.
    bool HasRows() const { return rowState_.shown && !hidden; }
    bool HasInsertedRows() const { return rowState_.rows.source != nullptr && rowState_.rows.change != nullptr; }
    // The node the down-arrow key moves a selected object to: the next
    // shown child of the node's parent, or else of the nearest ancestor
    // that has one, in the order the rows show.
    DiffTreeNode* NextShownNode();

    void Select();
    void MarkSelected(Flags<Marking> marking);
    void Unmark();

    void ExpandPair(Flags<Expansion> expansion);
    void CollapsePair();

    bool IsChange() const;
    // Whether the item's own value changed, which paints its rows red.
    bool valueChange() const { return valueChange_; }

    DiffResultItem& item() const { return *item_; }
    // The tag sets of the item's tag, looked up once when the node is made.
    Flags<TagClass> tagClasses() const { return tagClasses_; }
    DiffTreeNode* parent() const { return parent_; }
    const Children& children() const { return children_; }
    // Makes room for count children in all, which are about to be created.
    void ReserveChildren(std::size_t count) { children_.reserve(count, shared_->memory); }
    const DiffTreeViews& views() const { return shared_->views; }
    DiffTreeSelection& selection() const { return *views().selection; }
    // The node's row, inserted (with the rows it lies below) when it is due
    // and not in the trees yet; null for a node without rows. May throw
    // std::bad_alloc, as any insertion of rows.
    HTREEITEM EnsureSourceRow();
    HTREEITEM EnsureChangeRow();
    // The row as it is in the trees now, never inserted; null while it is not.
    HTREEITEM insertedSourceRow() const { return rowState_.rows.source; }
    HTREEITEM insertedChangeRow() const { return rowState_.rows.change; }
    // Kept by the visibility pass alone, which inserts and deletes the rows
    // (tree/visibility.h), and put back by a RowSnapshot.
    NodeRowState& rowState() { return rowState_; }
    const NodeRowState& rowState() const { return rowState_; }
    // How often any tree has gained, lost or moved a node; never 0.
    static std::uint32_t ShapeChanges();

    // The flags first and together, so that a node packs tightly (a tree
    // has a node for every element of the result): bits, but for expanding,
    // which a FlagScope holds.
    bool expanding = false;
    bool marked : 1 = false;
    bool climbToObject : 1 = false;
    bool mergeEnabled : 1 = false;
    bool parentPathGrey : 1 = false;
    bool suppressed : 1 = false;
    bool hidden : 1 = false;
    bool isGroup : 1 = false;
    // The labels of the two rows, as the build that made the node wrote
    // them. Labels that read as the item's texts make them
    // (tree/item_label.h) are read from the item, with the tree's name for
    // its tag when a naming rule gave one; others are kept in the tree's
    // memory (tree/node_labels.h), once where both sides read the same.
    std::string sourceText() const;
    std::string changeText() const;
    // The same in pieces, without taking memory.
    LabelPieces SourcePieces() const;
    LabelPieces ChangePieces() const;
    void SetTexts(std::string_view source, std::string_view change);
    void SetSameTexts(std::string_view text);
    // The labels become those the item's texts make, with its tag, or with
    // name in place of the tag (the name a naming rule gives it).
    void SetItemTexts() { labelForm_ = LabelForm::kItem; }
    void SetItemTexts(std::string_view name);

private:
    void TakeMergeStep();
    // NextShownNode by the order of the children lists, for a node without
    // rows to start from.
    DiffTreeNode* NextShownNodeInStoredOrder() const;
    static void NoteShapeChange();
    // Every ancestor learns that a mark lies below it.
    void NoteMarkBelowAncestors();
    // The node's own mark and the selection state of its rows go, when it has rows.
    void UnmarkRows();
    void ExpandCollapse(UINT action, Flags<Expansion> expansion);
    // The rows the walk with kDeepestFirst marked with its number, children
    // before their parents.
    void ExpandMarkedDeepestFirst(std::uint32_t walk);
    void ApplyToRows(UINT action);
    TreeView& sourceTree() const { return *views().sourceTree; }
    TreeView& changeTree() const { return *views().changeTree; }
    // The kept labels (see labelForm_).
    std::string_view KeptSource() const;
    std::string_view KeptChange() const;
    LabelPieces Pieces(LabelSide side) const;
    // The labels of source, a node of this tree or another.
    void CopyTexts(const DiffTreeNode& source);
    bool TreesHaveWindows() const;
    Flags<NodeRole> role() const;

    // The small fields first, then the pointers, then the row state, whose
    // padding at its end holds the last small fields, so that nothing is
    // padded.
    Flags<TagClass> tagClasses_;
    // The last expansion walk that opened the node as an ancestor.
    std::uint32_t openedByWalk_ = 0;
    // The tree's memory and views; the root owns them.
    DiffTreeShared* shared_;
    DiffResultItem* item_;
    DiffTreeNode* parent_;
    Children children_;
    [[no_unique_address]] NodeRowState rowState_;
    // Whether a node below may be marked: Unmark goes only where this leads.
    bool marksBelow_ : 1 = false;
    // Whether the item's own value changed (DiffResultItem::IsValueChange),
    // fixed when the node is made: a row's colour then needs only its node.
    bool valueChange_ : 1 = false;
    // Where the labels are: none yet; one kept record both sides read, or
    // two; the item's with its tag, or with name nameNumber_ of the tree.
    enum class LabelForm : std::uint8_t { kEmpty, kSame, kTwo, kItem, kRenamed };
    LabelForm labelForm_ = LabelForm::kEmpty;
    std::uint8_t nameNumber_ = 0;
};

}  // namespace tessel
