// One row pair of the difference tree: a row of the source tree (master
// side) and the row at the same place of the change tree (modified side),
// showing one result item. Rows exist in pairs: every change to one tree is
// made to the other in the same operation, source tree first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/tree_view.h"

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

// What every node of one control shares: the two tree views and the selection.
struct DiffTreeViews {
    TreeView* sourceTree = nullptr;
    TreeView* changeTree = nullptr;
    DiffTreeSelection* selection = nullptr;
};

class DiffTreeNode {
public:
    // A node without parent: the root of a tree. In a merge-enabled node, an
    // item without a merge-result object gets one, set to overwrite the
    // workspace object.
    static std::unique_ptr<DiffTreeNode> CreateRoot(DiffResultItem& item, const DiffTreeViews& views,
                                                    bool mergeEnabled, bool climbToObject, bool isGroup);
    // A node appended to the end of parent's children, on parent's trees.
    static DiffTreeNode& Create(DiffResultItem& item, DiffTreeNode& parent, bool mergeEnabled,
                                bool climbToObject, bool isGroup);
    ~DiffTreeNode();
    DiffTreeNode(const DiffTreeNode&) = delete;
    DiffTreeNode& operator=(const DiffTreeNode&) = delete;

    // A deep copy at the end of newParent's children: same item, trees,
    // texts and rule flags; no rows, marks, grey or group flag.
    DiffTreeNode& CloneUnder(DiffTreeNode& newParent) const;
    // Moves the node with its subtree to the end of newParent's children.
    void MoveUnder(DiffTreeNode* newParent);

    bool HasRows() const { return sourceRow != nullptr && changeRow != nullptr; }
    // The node the down-arrow key moves a selected object to.
    DiffTreeNode* NextShownNode() const;

    void Select();
    void MarkSelected(bool markSubtree, bool climb);
    void Unmark();

    void ExpandPair(bool recursive, bool skipSelf);
    void CollapsePair();

    VARIANT_BOOL IsChange() const;
    COLORREF SourceTextColour(bool decisionColours) const;
    COLORREF ChangeTextColour(bool decisionColours) const;

    DiffResultItem& Item() const { return *item; }
    DiffTreeNode* Parent() const { return parent; }
    const std::vector<std::unique_ptr<DiffTreeNode>>& Children() const { return children; }
    const DiffTreeViews& Views() const { return views; }
    DiffTreeSelection& Selection() const { return *views.selection; }

    bool expanding = false;
    bool marked = false;
    bool climbToObject = false;
    bool mergeEnabled = false;
    bool parentPathGrey = false;
    std::string sourceText;
    std::string changeText;
    HTREEITEM sourceRow = nullptr;
    HTREEITEM changeRow = nullptr;
    bool suppressed = false;
    bool hidden = false;
    bool isGroup = false;

private:
    DiffTreeNode(DiffResultItem& item, DiffTreeNode* parent, const DiffTreeViews& views, bool mergeEnabled,
                 bool climbToObject, bool isGroup);
    void TakeMergeStep();
    void ExpandCollapse(UINT action, bool recursive, bool skipSelf);
    void ApplyToRows(UINT action);
    TreeView& SourceTree() const { return *views.sourceTree; }
    TreeView& ChangeTree() const { return *views.changeTree; }
    bool TreesHaveWindows() const;
    COLORREF TextColour(bool decisionColours, bool sourceSide) const;

    DiffResultItem* item;
    DiffTreeNode* parent;
    std::vector<std::unique_ptr<DiffTreeNode>> children;
    DiffTreeViews views;
};

}  // namespace tessel
