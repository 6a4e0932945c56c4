#include "tree/visibility.h"

#include <unordered_map>
#include <vector>

#include "result/diff_result_item.h"
#include "tree/element_type_catalogue.h"
#include "tree/node_merge_result.h"
#include "tree/tree_walk.h"

namespace tessel {
namespace {

constexpr const char* kParentPathTag = "Parent-Path";

bool KindAsked(DiffResultKind kind, const FilterFlags& flags) {
    switch (kind) {
        case CHANGED: return flags.showChanges;
        case ADDED: return flags.showAdded;
        case REMOVED: return flags.showRemoved;
        case EQUAL: return flags.showEqual;
        default: return false;
    }
}

DiffTreeNode& NodeOf(LPARAM data) { return *reinterpret_cast<DiffTreeNode*>(data); }

int CompareSourceRows(LPARAM first, LPARAM second, LPARAM compareTags) {
    return CompareSiblings(NodeOf(first), NodeOf(second), compareTags != 0);
}

using RowOrder = std::unordered_map<const DiffTreeNode*, int>;

// Whether the node or something below it is a difference the flags ask for,
// without and with the any-leaf rule (every non-equal leaf counts as a change).
struct Matches {
    bool withoutAnyLeaf = false;
    bool withAnyLeaf = false;
    bool Get(bool anyLeaf) const { return anyLeaf ? withAnyLeaf : withoutAnyLeaf; }
};
using MatchTable = std::unordered_map<const DiffTreeNode*, Matches>;

int CompareByRecordedOrder(LPARAM first, LPARAM second, LPARAM order) {
    const RowOrder& numbers = *reinterpret_cast<const RowOrder*>(order);
    const int a = numbers.at(&NodeOf(first));
    const int b = numbers.at(&NodeOf(second));
    return a < b ? -1 : (a > b ? 1 : 0);
}

int Compare(const std::string& a, const std::string& b) {
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Takes away the rows of a node that is no longer shown. A hidden node has
// none of its own, but its shown descendants have rows under its nearest
// shown ancestor, and those must go with it.
void RemoveShownRows(DiffTreeNode& node) {
    if (!node.HasRows() && !node.hidden) return;
    WalkPreOrder(node, [](DiffTreeNode& current) {
        if (!current.HasRows()) return true;
        RemoveRows(current, RowRemoval::kDelete);
        return false;
    });
}

MatchTable ComputeMatches(const DiffTreeNode& top, const FilterFlags& flags) {
    // Bottom up, so that every subtree is examined once; the explicit stack
    // keeps deep trees safe.
    MatchTable table;
    struct Frame {
        const DiffTreeNode* node;
        bool childrenDone;
    };
    std::vector<Frame> stack{{&top, false}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const DiffTreeNode& node = *frame.node;
        if (!frame.childrenDone) {
            stack.push_back({&node, true});
            for (const auto& child : node.children()) stack.push_back({child.get(), false});
            continue;
        }
        const DiffResultItem& item = node.item();
        const bool structure = ElementTypeCatalogue::IsPackageStructureType(item.tag());
        Matches matches;
        if (node.isGroup ||
            (!structure && ElementTypeCatalogue::IsObjectType(item.tag()) && KindAsked(item.kind(), flags))) {
            matches = {true, true};
        } else if (!structure && node.children().empty()) {
            matches = {flags.showChanges && item.kind() == CHANGED, flags.showChanges && item.kind() != EQUAL};
        } else {
            for (const auto& child : node.children()) {
                const Matches& below = table.at(child.get());
                matches.withoutAnyLeaf = matches.withoutAnyLeaf || below.withoutAnyLeaf;
                matches.withAnyLeaf = matches.withAnyLeaf || below.withAnyLeaf;
            }
        }
        table[&node] = matches;
    }
    return table;
}

}  // namespace

void InsertRows(DiffTreeNode& node) {
    TreeView& source = *node.views().sourceTree;
    TreeView& change = *node.views().changeTree;
    if (!source.HasWindow() || !change.HasWindow()) return;
    DiffTreeNode* shownAncestor = node.parent();
    while (shownAncestor != nullptr && shownAncestor->sourceRow() == nullptr) shownAncestor = shownAncestor->parent();
    RowPair& rows = node.rows_;
    rows.source = source.InsertItem(node.sourceText, shownAncestor ? shownAncestor->sourceRow() : TVI_ROOT, TVI_LAST);
    rows.change = change.InsertItem(node.changeText, shownAncestor ? shownAncestor->changeRow() : TVI_ROOT, TVI_LAST);
    if (rows.source == nullptr || rows.change == nullptr) {
        // One tree took the row and the other did not: rows exist in pairs.
        if (rows.source != nullptr) source.DeleteItem(rows.source);
        if (rows.change != nullptr) change.DeleteItem(rows.change);
        rows = {};
        return;
    }
    source.SetItemData(rows.source, reinterpret_cast<LPARAM>(&node));
    change.SetItemData(rows.change, reinterpret_cast<LPARAM>(&node));
    if (node.mergeEnabled) {
        MergeObjectState state;
        if (ReadMergeState(node.item(), state)) ShowDecision(state, source, rows.source, change, rows.change);
    }
    const DiffResultItem* parentItem = node.parent() != nullptr ? &node.parent()->item() : nullptr;
    ElementTypeCatalogue::ApplyIcon(node.item(), parentItem, source, rows.source, change, rows.change);
}

void ForgetRows(DiffTreeNode& node) { node.rows_ = {}; }

void RemoveRows(DiffTreeNode& node, RowRemoval removal) {
    // The rows of the descendants lie below the node's rows and go with them:
    // the descendants only forget their handles.
    WalkPreOrder(node, [&node](DiffTreeNode& current) {
        if (current.marked) current.Unmark();
        if (&current != &node) ForgetRows(current);
        return true;
    });
    if (removal == RowRemoval::kDelete) {
        node.views().sourceTree->DeleteItem(node.sourceRow());
        node.views().changeTree->DeleteItem(node.changeRow());
    }
    ForgetRows(node);
}

int CompareSiblings(const DiffTreeNode& a, const DiffTreeNode& b, bool compareTags) {
    const DiffResultItem& x = a.item();
    const DiffResultItem& y = b.item();
    if (x.hasTag() != y.hasTag()) return x.hasTag() ? -1 : 1;
    if (x.hasTag()) {
        if (x.hasShortName() != y.hasShortName()) return x.hasShortName() ? -1 : 1;
        if (x.hasShortName() && x.hasContextInfo() != y.hasContextInfo()) return x.hasContextInfo() ? -1 : 1;
    }
    if (compareTags && x.hasTag() && y.hasTag()) {
        if (const int order = Compare(x.tag(), y.tag())) return order;
    }
    if (x.hasShortName() && y.hasShortName()) {
        if (const int order = Compare(x.shortName(), y.shortName())) return order;
    }
    if (x.hasContextInfo() && y.hasContextInfo()) {
        if (const int order = Compare(x.contextInfo(), y.contextInfo())) return order;
    }
    return 0;
}

void SortChildren(DiffTreeNode& node) {
    if (!node.HasRows()) return;
    TreeView& source = *node.views().sourceTree;
    TreeView& change = *node.views().changeTree;
    const bool compareTags = !ElementTypeCatalogue::IsEcuConfigurationType(node.item().tag());
    source.SortChildren(node.sourceRow(), CompareSourceRows, compareTags ? 1 : 0);
    // The change tree takes the order the source tree's sort produced, so
    // both show the children in the same order even where siblings compare equal.
    RowOrder order;
    int number = 0;
    for (HTREEITEM row = source.GetNextItem(node.sourceRow(), TVGN_CHILD); row != nullptr;
         row = source.GetNextItem(row, TVGN_NEXT))
        order[&NodeOf(source.GetItemData(row))] = number++;
    change.SortChildren(node.changeRow(), CompareByRecordedOrder, reinterpret_cast<LPARAM>(&order));
}

void ApplyFilters(DiffTreeNode& root, const FilterFlags& flags) {
    const RedrawPause pause(*root.views().sourceTree, *root.views().changeTree);

    struct Frame {
        DiffTreeNode* node;
        bool anyLeaf;
        bool insideObject;
        bool childrenDone;
    };
    const MatchTable matches = ComputeMatches(root, flags);
    std::vector<Frame> stack{{&root, flags.showParentPathChanges, false, false}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        DiffTreeNode& node = *frame.node;
        if (frame.childrenDone) {
            if (!node.children().empty() && node.HasRows() && !node.hidden) SortChildren(node);
            continue;
        }
        const std::string& tag = node.item().tag();
        const bool shown = (!node.suppressed && (node.isGroup || matches.at(&node).Get(frame.anyLeaf))) ||
                           (frame.insideObject && !ElementTypeCatalogue::IsObjectType(tag));
        if (!shown) {
            RemoveShownRows(node);
            continue;
        }
        node.parentPathGrey = tag == kParentPathTag && !frame.anyLeaf;
        if (!node.HasRows() && !node.hidden) InsertRows(node);
        const bool inside = frame.insideObject || ElementTypeCatalogue::IsObjectType(tag);
        stack.push_back({&node, frame.anyLeaf, frame.insideObject, true});
        for (auto it = node.children().rbegin(); it != node.children().rend(); ++it)
            stack.push_back({it->get(), inside, inside, false});
    }

    DiffTreeSelection& selection = root.selection();
    if (selection.selectedNode() != nullptr && !selection.selectedNode()->HasRows()) selection.ClearSelection();
}

}  // namespace tessel
