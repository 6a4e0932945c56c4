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
        RemoveRows(current, false);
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
            for (const auto& child : node.Children()) stack.push_back({child.get(), false});
            continue;
        }
        const DiffResultItem& item = node.Item();
        const bool structure = ElementTypeCatalogue::IsPackageStructureType(item.tag());
        Matches matches;
        if (node.isGroup ||
            (!structure && ElementTypeCatalogue::IsObjectType(item.tag()) && KindAsked(item.kind(), flags))) {
            matches = {true, true};
        } else if (!structure && node.Children().empty()) {
            matches = {flags.showChanges && item.kind() == CHANGED, flags.showChanges && item.kind() != EQUAL};
        } else {
            for (const auto& child : node.Children()) {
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
    TreeView& source = *node.Views().sourceTree;
    TreeView& change = *node.Views().changeTree;
    if (!source.HasWindow() || !change.HasWindow()) return;
    DiffTreeNode* shownAncestor = node.Parent();
    while (shownAncestor != nullptr && shownAncestor->sourceRow == nullptr) shownAncestor = shownAncestor->Parent();
    node.sourceRow =
        source.InsertItem(node.sourceText, shownAncestor ? shownAncestor->sourceRow : TVI_ROOT, TVI_LAST);
    node.changeRow =
        change.InsertItem(node.changeText, shownAncestor ? shownAncestor->changeRow : TVI_ROOT, TVI_LAST);
    source.SetItemData(node.sourceRow, reinterpret_cast<LPARAM>(&node));
    change.SetItemData(node.changeRow, reinterpret_cast<LPARAM>(&node));
    if (node.mergeEnabled) {
        MergeObjectState state;
        if (ReadMergeState(node.Item(), state)) ShowDecision(state, source, node.sourceRow, change, node.changeRow);
    }
    const DiffResultItem* parentItem = node.Parent() != nullptr ? &node.Parent()->Item() : nullptr;
    ElementTypeCatalogue::ApplyIcon(node.Item(), parentItem, source, node.sourceRow, change, node.changeRow);
}

void RemoveRows(DiffTreeNode& node, bool keepRows) {
    // The rows of the descendants lie below the node's rows and go with them:
    // the descendants only forget their handles.
    WalkPreOrder(node, [&node](DiffTreeNode& current) {
        if (current.marked) current.Unmark();
        if (&current != &node) {
            current.sourceRow = nullptr;
            current.changeRow = nullptr;
        }
        return true;
    });
    if (!keepRows) {
        node.Views().sourceTree->DeleteItem(node.sourceRow);
        node.Views().changeTree->DeleteItem(node.changeRow);
    }
    node.sourceRow = nullptr;
    node.changeRow = nullptr;
}

int CompareSiblings(const DiffTreeNode& a, const DiffTreeNode& b, bool compareTags) {
    const DiffResultItem& x = a.Item();
    const DiffResultItem& y = b.Item();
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
    TreeView& source = *node.Views().sourceTree;
    TreeView& change = *node.Views().changeTree;
    const bool compareTags = !ElementTypeCatalogue::IsEcuConfigurationType(node.Item().tag());
    source.SortChildren(node.sourceRow, CompareSourceRows, compareTags ? 1 : 0);
    // The change tree takes the order the source tree's sort produced, so
    // both show the children in the same order even where siblings compare equal.
    RowOrder order;
    int number = 0;
    for (HTREEITEM row = source.GetNextItem(node.sourceRow, TVGN_CHILD); row != nullptr;
         row = source.GetNextItem(row, TVGN_NEXT))
        order[&NodeOf(source.GetItemData(row))] = number++;
    change.SortChildren(node.changeRow, CompareByRecordedOrder, reinterpret_cast<LPARAM>(&order));
}

void ApplyFilters(DiffTreeNode& root, const FilterFlags& flags) {
    TreeView& source = *root.Views().sourceTree;
    TreeView& change = *root.Views().changeTree;
    source.SetRedraw(false);
    change.SetRedraw(false);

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
            if (!node.Children().empty() && node.HasRows() && !node.hidden) SortChildren(node);
            continue;
        }
        const std::string& tag = node.Item().tag();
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
        for (auto it = node.Children().rbegin(); it != node.Children().rend(); ++it)
            stack.push_back({it->get(), inside, inside, false});
    }

    DiffTreeSelection& selection = root.Selection();
    if (selection.selectedNode() != nullptr && !selection.selectedNode()->HasRows()) selection.ClearSelection();
    source.SetRedraw(true);
    change.SetRedraw(true);
}

}  // namespace tessel
