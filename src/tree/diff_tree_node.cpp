#include "tree/diff_tree_node.h"

#include <algorithm>
#include <unordered_set>

#include "result/destroy_subtree.h"
#include "result/diff_result_item.h"
#include "tree/element_type_catalogue.h"
#include "tree/node_merge_result.h"
#include "tree/tree_walk.h"

namespace tessel {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(134, 134, 134);
constexpr COLORREF kRed = RGB(255, 0, 0);

}  // namespace

void DiffTreeSelection::ClearSelection() {
    DiffTreeNode* node = selectedNode_;
    if (node == nullptr) return;
    const DiffTreeViews& views = node->Views();
    if (views.sourceTree->HasWindow() && views.changeTree->HasWindow()) {
        node->Unmark();
        views.sourceTree->Invalidate(true);
        views.changeTree->Invalidate(true);
        views.sourceTree->Update();
        views.changeTree->Update();
    }
    selectedNode_ = nullptr;
}

DiffTreeNode::DiffTreeNode(DiffResultItem& item, DiffTreeNode* parent, const DiffTreeViews& views,
                           bool mergeEnabled, bool climbToObject, bool isGroup)
    : climbToObject(climbToObject),
      mergeEnabled(mergeEnabled),
      isGroup(isGroup),
      item(&item),
      parent(parent),
      views(views) {}

std::unique_ptr<DiffTreeNode> DiffTreeNode::CreateRoot(DiffResultItem& item, const DiffTreeViews& views,
                                                       bool mergeEnabled, bool climbToObject, bool isGroup) {
    std::unique_ptr<DiffTreeNode> node(new DiffTreeNode(item, nullptr, views, mergeEnabled, climbToObject, isGroup));
    node->TakeMergeStep();
    return node;
}

DiffTreeNode& DiffTreeNode::Create(DiffResultItem& item, DiffTreeNode& parent, bool mergeEnabled,
                                   bool climbToObject, bool isGroup) {
    parent.children.push_back(std::unique_ptr<DiffTreeNode>(
        new DiffTreeNode(item, &parent, parent.views, mergeEnabled, climbToObject, isGroup)));
    DiffTreeNode& node = *parent.children.back();
    node.TakeMergeStep();
    return node;
}

void DiffTreeNode::TakeMergeStep() {
    if (!mergeEnabled || item->mergeResult() != nullptr) return;
    ZNodeMergeResult* object = item->CreateMergeResult();
    if (object == nullptr) return;
    object->SetState(OverwriteWorkspaceObject);
    SourceTree().Invalidate(true);
    ChangeTree().Invalidate(true);
}

DiffTreeNode::~DiffTreeNode() {
    DestroySubtree(*this, [](DiffTreeNode& node) -> auto& { return node.children; });
}

DiffTreeNode& DiffTreeNode::CloneUnder(DiffTreeNode& newParent) const {
    auto copyOne = [](const DiffTreeNode& source, DiffTreeNode& under) -> DiffTreeNode& {
        DiffTreeNode& copy = Create(*source.item, under, source.mergeEnabled, source.climbToObject, false);
        copy.sourceText = source.sourceText;
        copy.changeText = source.changeText;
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
        for (const auto& child : source->children) copied.emplace_back(child.get(), &copyOne(*child, *copy));
        for (auto it = copied.rbegin(); it != copied.rend(); ++it) stack.push_back(*it);
    }
    return top;
}

void DiffTreeNode::MoveUnder(DiffTreeNode* newParent) {
    if (newParent == nullptr || parent == nullptr) return;
    auto& siblings = parent->children;
    const auto found =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& child) { return child.get() == this; });
    if (found == siblings.end()) return;
    std::unique_ptr<DiffTreeNode> self = std::move(*found);
    siblings.erase(found);
    parent = newParent;
    newParent->children.push_back(std::move(self));
}

DiffTreeNode* DiffTreeNode::NextShownNode() const {
    const DiffTreeNode* current = this;
    for (const DiffTreeNode* above = parent; above != nullptr; current = above, above = above->parent) {
        const auto& siblings = above->children;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [current](const auto& child) { return child.get() == current; });
        if (it == siblings.end()) continue;
        for (++it; it != siblings.end(); ++it)
            if ((*it)->HasRows()) return it->get();
    }
    return nullptr;
}

bool DiffTreeNode::TreesHaveWindows() const {
    return views.sourceTree != nullptr && views.changeTree != nullptr && SourceTree().HasWindow() &&
           ChangeTree().HasWindow();
}

void DiffTreeNode::Select() {
    if (!TreesHaveWindows()) return;
    DiffTreeSelection& selection = Selection();
    if (selection.selectedNode() == this) {
        marked = true;
        selection.SetSelectedNode(this);
        SourceTree().SelectCaret(sourceRow);
        ChangeTree().SelectCaret(changeRow);
        return;
    }
    selection.ClearSelection();
    SourceTree().SetRedraw(false);
    ChangeTree().SetRedraw(false);
    MarkSelected(mergeEnabled, climbToObject);
    if (selection.selectedNode() == nullptr && HasRows()) {
        selection.SetSelectedNode(this);
        MarkSelected(mergeEnabled, false);
    }
    SourceTree().SetRedraw(true);
    ChangeTree().SetRedraw(true);
}

void DiffTreeNode::MarkSelected(bool markSubtree, bool climb) {
    DiffTreeNode* start = this;
    if (climb) {
        DiffTreeNode* stop = this;
        while (stop != nullptr && !ElementTypeCatalogue::IsFirstLevelObjectType(stop->item->tag()) &&
               !ElementTypeCatalogue::IsSelectionStopType(stop->item->tag()))
            stop = stop->parent;
        if (stop == nullptr) return;
        stop->marked = true;
        Selection().SetSelectedNode(stop);
        SourceTree().SelectCaret(stop->sourceRow);
        ChangeTree().SelectCaret(stop->changeRow);
        start = stop;
    }
    WalkPreOrder(*start, [&](DiffTreeNode& node) {
        node.marked = true;
        if (node.HasRows()) {
            SourceTree().SetItemState(node.sourceRow, TVIS_SELECTED, TVIS_SELECTED);
            ChangeTree().SetItemState(node.changeRow, TVIS_SELECTED, TVIS_SELECTED);
        }
        return markSubtree;
    });
}

void DiffTreeNode::Unmark() {
    WalkPreOrder(*this, [&](DiffTreeNode& node) {
        if (node.HasRows()) {
            node.marked = false;
            SourceTree().SetItemState(node.sourceRow, 0, TVIS_SELECTED);
            ChangeTree().SetItemState(node.changeRow, 0, TVIS_SELECTED);
        }
        return true;
    });
}

void DiffTreeNode::ApplyToRows(UINT action) {
    SourceTree().Expand(sourceRow, action);
    ChangeTree().Expand(changeRow, action);
}

void DiffTreeNode::ExpandCollapse(UINT action, bool recursive, bool skipSelf) {
    // Package levels and group rows pass the walk on to their children and,
    // when collapsing, close themselves afterwards; elements act before
    // their children. The explicit stack records which post-step is owed.
    struct Frame {
        DiffTreeNode* node;
        bool childrenDone;
    };
    std::vector<Frame> stack{{this, false}};
    std::unordered_set<const DiffTreeNode*> opened;
    while (!stack.empty()) {
        Frame frame = stack.back();
        stack.pop_back();
        DiffTreeNode& node = *frame.node;
        const bool passThrough = ElementTypeCatalogue::IsPackageStructureType(node.item->tag()) || node.isGroup;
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
                    for (DiffTreeNode* above = node.parent; above != nullptr && opened.insert(above).second;
                         above = above->parent)
                        if (above->HasRows()) above->ApplyToRows(TVE_EXPAND);
                }
                if (!skipSelf) node.ApplyToRows(action);
            }
            descend = recursive && !(node.HasRows() && node.item->kind() != CHANGED);
        }
        if (!descend) continue;
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({it->get(), false});
    }
}

void DiffTreeNode::ExpandPair(bool recursive, bool skipSelf) {
    if (expanding) return;
    expanding = true;
    SourceTree().SetRedraw(false);
    ChangeTree().SetRedraw(false);
    ExpandCollapse(TVE_EXPAND, recursive, skipSelf);
    SourceTree().SetRedraw(true);
    ChangeTree().SetRedraw(true);
    expanding = false;
}

void DiffTreeNode::CollapsePair() { ExpandCollapse(TVE_COLLAPSE, true, false); }

VARIANT_BOOL DiffTreeNode::IsChange() const {
    // An added or removed first-level object is not counted as a change;
    // every other element that is not equal is.
    const auto ownChange = [](const DiffTreeNode& node) {
        return !ElementTypeCatalogue::IsFirstLevelObjectType(node.item->tag()) || node.item->kind() == CHANGED;
    };
    if (item->kind() != EQUAL) return ownChange(*this) ? VARIANT_TRUE : VARIANT_FALSE;
    // An equal element is a change exactly when something below it is: the
    // search runs down through equal elements only.
    std::vector<const DiffTreeNode*> stack;
    for (const auto& child : children) stack.push_back(child.get());
    while (!stack.empty()) {
        const DiffTreeNode& node = *stack.back();
        stack.pop_back();
        if (node.item->kind() == EQUAL) {
            for (const auto& child : node.children) stack.push_back(child.get());
        } else if (ownChange(node)) {
            return VARIANT_TRUE;
        }
    }
    return VARIANT_FALSE;
}

COLORREF DiffTreeNode::TextColour(bool decisionColours, bool sourceSide) const {
    if (parentPathGrey) return kLightGrey;
    if (item->IsValueChange()) return kRed;
    if (!mergeEnabled || !decisionColours) return kBlack;
    MergeObjectState state;
    if (!ReadMergeState(*item, state)) return kBlack;
    if (state == MergeWorkspaceObjectImport) return kDarkGrey;
    if (sourceSide && state == OverwriteWorkspaceObject) return kLightGrey;
    if (!sourceSide && state == KeepWorkspaceObject) return kLightGrey;
    return kBlack;
}

COLORREF DiffTreeNode::SourceTextColour(bool decisionColours) const { return TextColour(decisionColours, true); }
COLORREF DiffTreeNode::ChangeTextColour(bool decisionColours) const { return TextColour(decisionColours, false); }

}  // namespace tessel
