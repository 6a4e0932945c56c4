#include "tree/visibility.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "result/diff_result_item.h"
#include "tree/element_type_catalogue.h"
#include "tree/node_merge_result.h"
#include "support/tree_walk.h"

namespace tessel {
namespace {

constexpr const char* kParentPathTag = "Parent-Path";

// The four kind filters as one of sixteen settings, and the settings under
// which a filter is on, one bit each.
unsigned SettingOf(const FilterFlags& flags) {
    return (flags.showChanges ? 1u : 0u) | (flags.showAdded ? 2u : 0u) | (flags.showRemoved ? 4u : 0u) |
           (flags.showEqual ? 8u : 0u);
}

std::uint16_t SettingsWith(unsigned filterBit) {
    std::uint16_t settings = 0;
    for (unsigned setting = 0; setting < 16; ++setting)
        if ((setting & filterBit) != 0) settings = static_cast<std::uint16_t>(settings | (1u << setting));
    return settings;
}

// The settings under which an element of the kind is asked for.
std::uint16_t SettingsAsking(DiffResultKind kind) {
    switch (kind) {
        case CHANGED: return SettingsWith(1);
        case ADDED: return SettingsWith(2);
        case REMOVED: return SettingsWith(4);
        case EQUAL: return SettingsWith(8);
        default: return 0;
    }
}

DiffTreeNode& NodeOf(LPARAM data) { return *reinterpret_cast<DiffTreeNode*>(data); }

int CompareSourceRows(LPARAM first, LPARAM second, LPARAM compareTags) {
    return CompareSiblings(NodeOf(first), NodeOf(second), compareTags != 0);
}

using RowOrder = std::unordered_map<const DiffTreeNode*, int>;

// Called back from inside the tree view: it must not throw, so a row whose
// node has no recorded place goes last.
int CompareByRecordedOrder(LPARAM first, LPARAM second, LPARAM order) {
    const RowOrder& numbers = *reinterpret_cast<const RowOrder*>(order);
    const auto place = [&numbers](LPARAM data) {
        const auto found = numbers.find(&NodeOf(data));
        return found == numbers.end() ? std::numeric_limits<int>::max() : found->second;
    };
    const int a = place(first);
    const int b = place(second);
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool HasTwoChildRows(const TreeView& tree, HTREEITEM row) {
    const HTREEITEM first = tree.GetNextItem(row, TVGN_CHILD);
    return first != nullptr && tree.GetNextItem(first, TVGN_NEXT) != nullptr;
}

int Compare(std::string_view a, std::string_view b) {
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The pass that began showing a node orders it among siblings that compare
// equal; only the order of the numbers counts.
std::uint32_t NextPass() {
    static std::atomic<std::uint32_t> passes{0};
    return ++passes;
}

// The node's row state, kept here alone.
class RowState {
public:
    static bool Shown(const DiffTreeNode& node) { return node.rowState().shown; }
    static bool ChildRowsInserted(const DiffTreeNode& node) { return node.rowState().childRowsInserted; }
    static RowPair& Rows(DiffTreeNode& node) { return node.rowState().rows; }
    static const RowPair& Rows(const DiffTreeNode& node) { return node.rowState().rows; }

    // Shown by this pass: a node shown before keeps its place among its siblings.
    static void BeginShowing(DiffTreeNode& node, std::uint32_t pass) {
        NodeRowState& state = node.rowState();
        if (state.shown) return;
        state.shown = true;
        state.shownSincePass = pass;
        state.selectedWhenInserted = false;
        state.childRowsInserted = false;
        state.childRowsExposed = false;
    }
    static void SetChildRowsInserted(DiffTreeNode& node, bool inserted) {
        node.rowState().childRowsInserted = inserted;
        node.rowState().childRowsExposed = false;
    }
    static bool ChildRowsExposed(const DiffTreeNode& node) { return node.rowState().childRowsExposed; }
    static void SetChildRowsExposed(DiffTreeNode& node) { node.rowState().childRowsExposed = true; }
    // A row went in directly below the node's rows.
    static void RowInsertedBelow(DiffTreeNode& node) {
        node.rowState().childRowsUnsorted = true;
        node.rowState().childRowsExposed = false;
    }
    // Deletes the rows of a step that could not finish, or the one row of a
    // pair that could not be made: the node stays shown, its rows due
    // again, with the mark they showed.
    static void TakeBackRows(DiffTreeNode& node) {
        NodeRowState& state = node.rowState();
        if (state.rows.source != nullptr) node.views().sourceTree->DeleteItem(state.rows.source);
        if (state.rows.change != nullptr) node.views().changeTree->DeleteItem(state.rows.change);
        state.rows = {};
        state.selectedWhenInserted = node.marked;
        state.childRowsExposed = false;
    }
    static bool ChildRowsUnsorted(const DiffTreeNode& node) { return node.rowState().childRowsUnsorted; }
    static void SetChildRowsSorted(DiffTreeNode& node) { node.rowState().childRowsUnsorted = false; }
    static void StopShowing(DiffTreeNode& node) {
        NodeRowState& state = node.rowState();
        state.rows = {};
        state.shown = false;
        state.childRowsInserted = false;
        state.childRowsExposed = false;
        state.selectedWhenInserted = false;
    }
    // The mark the rows get when they are inserted, given once they are in.
    static bool SelectedWhenInserted(const DiffTreeNode& node) { return node.rowState().selectedWhenInserted; }
    static void InsertedSelected(DiffTreeNode& node) { node.rowState().selectedWhenInserted = false; }
    static std::uint32_t ShownSincePass(const DiffTreeNode& node) { return node.rowState().shownSincePass; }

    // Whether the node matches the flags, with or without the any-leaf rule.
    static bool Matches(const DiffTreeNode& node, bool anyLeaf, const FilterFlags& flags) {
        const NodeRowState& state = node.rowState();
        const std::uint16_t settings = anyLeaf ? state.matchesWithAnyLeaf : state.matchesWithoutAnyLeaf;
        return ((settings >> SettingOf(flags)) & 1u) != 0;
    }
    // What every node matches under every setting of the filters, bottom up,
    // so that every subtree is examined once; the explicit stack keeps deep
    // trees safe. Done again only once a tree has changed its shape.
    static void ComputeMatches(DiffTreeNode& top);
};

void RowState::ComputeMatches(DiffTreeNode& top) {
    const std::uint32_t shape = DiffTreeNode::ShapeChanges();
    if (top.rowState().matchesAt == shape) return;
    const std::uint16_t changes = SettingsWith(1);
    WalkPostOrder(top, [](const DiffTreeNode&) { return true; }, [changes](DiffTreeNode& node) {
        const DiffResultItem& item = node.item();
        const bool structure = node.tagClasses().Has(TagClass::kPackageStructure);
        // A group, and an object whose kind is asked for, match; under the
        // other settings a leaf matches by the leaf rules and a level by what
        // is below it.
        std::uint16_t asked = 0;
        if (node.isGroup) {
            asked = 0xFFFF;
        } else if (!structure && node.tagClasses().Has(TagClass::kObject)) {
            asked = SettingsAsking(item.kind());
        }
        std::uint16_t withoutAnyLeaf = asked;
        std::uint16_t withAnyLeaf = asked;
        if (!structure && node.children().empty()) {
            if (item.kind() == CHANGED) withoutAnyLeaf = static_cast<std::uint16_t>(withoutAnyLeaf | changes);
            if (item.kind() != EQUAL) withAnyLeaf = static_cast<std::uint16_t>(withAnyLeaf | changes);
        } else {
            for (const auto& child : node.children()) {
                withoutAnyLeaf = static_cast<std::uint16_t>(withoutAnyLeaf | child->rowState().matchesWithoutAnyLeaf);
                withAnyLeaf = static_cast<std::uint16_t>(withAnyLeaf | child->rowState().matchesWithAnyLeaf);
            }
        }
        node.rowState().matchesWithoutAnyLeaf = withoutAnyLeaf;
        node.rowState().matchesWithAnyLeaf = withAnyLeaf;
    });
    // Only once every node has its matches: a pass that ran out of memory
    // computes them again.
    top.rowState().matchesAt = shape;
}

bool ExpandedRow(const DiffTreeNode& node) {
    const HTREEITEM row = RowState::Rows(node).source;
    return (node.views().sourceTree->GetItemState(row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The shown nodes whose rows lie directly below the node's rows, in the
// order of the node tree: shown children, and through a hidden level the
// shown nodes below it.
std::vector<DiffTreeNode*> RowChildren(const DiffTreeNode& node) {
    std::vector<DiffTreeNode*> found;
    std::vector<DiffTreeNode*> stack;
    for (auto it = node.children().rbegin(); it != node.children().rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        DiffTreeNode& current = *stack.back();
        stack.pop_back();
        if (!RowState::Shown(current)) continue;
        if (current.HasRows()) {
            found.push_back(&current);
            continue;
        }
        for (auto it = current.children().rbegin(); it != current.children().rend(); ++it) stack.push_back(*it);
    }
    return found;
}

// A deletion of rows while the trees are scrolled may leave the first
// visible row below where a later deletion puts it: each deletion keeps it
// within the rows counted before that deletion. Rows not inserted yet are
// not deleted, so their deletion is done with a stand-in row below the
// nearest inserted (and collapsed) ancestor, which moves the first visible
// row as the deletion of the rows would have.
class DeletionTrack {
public:
    void Deleted() { deletedSinceLast_ = true; }
    void NotInsertedGoes(const DiffTreeNode& node) {
        if (!deletedSinceLast_) return;
        deletedSinceLast_ = false;
        const DiffTreeNode* above = node.parent();
        while (above != nullptr && !above->HasInsertedRows()) above = above->parent();
        if (above == nullptr) return;
        for (const bool sourceSide : {true, false}) {
            TreeView& tree = sourceSide ? *node.views().sourceTree : *node.views().changeTree;
            const HTREEITEM parent = sourceSide ? RowState::Rows(*above).source : RowState::Rows(*above).change;
            if (const HTREEITEM standIn = tree.InsertItem("", parent, TVI_LAST)) tree.DeleteItem(standIn);
        }
    }

private:
    // A pass begins with what the last one may have left.
    bool deletedSinceLast_ = true;
};

// Takes away the rows of a node that is no longer shown. A hidden node has
// none of its own, but its shown descendants have rows under its nearest
// shown ancestor, and those must go with it.
void RemoveShownRows(DiffTreeNode& node, DeletionTrack& deletions) {
    if (!RowState::Shown(node)) return;
    WalkPreOrder(node, [&deletions](DiffTreeNode& current) {
        if (!RowState::Shown(current)) return false;
        if (current.HasRows()) {
            if (current.HasInsertedRows()) {
                deletions.Deleted();
            } else {
                deletions.NotInsertedGoes(current);
            }
            RemoveRows(current, RowRemoval::kDelete);
            return false;
        }
        RowState::StopShowing(current);
        return true;
    });
}

}  // namespace

void InsertRows(DiffTreeNode& node) {
    TreeView& source = *node.views().sourceTree;
    TreeView& change = *node.views().changeTree;
    if (!source.HasWindow() || !change.HasWindow()) return;
    DiffTreeNode* shownAncestor = node.parent();
    while (shownAncestor != nullptr && !shownAncestor->HasInsertedRows()) shownAncestor = shownAncestor->parent();
    const RowPair* above = shownAncestor != nullptr ? &RowState::Rows(*shownAncestor) : nullptr;
    RowPair& rows = RowState::Rows(node);
    if (shownAncestor != nullptr) RowState::RowInsertedBelow(*shownAncestor);
    const auto data = reinterpret_cast<LPARAM>(&node);
    // Rows exist in pairs, with all they show: when memory runs out on the
    // way (finding the icon takes memory too), what went in goes again and
    // the node's rows are due as before.
    try {
        // The icon, the selection mark and the decision marks go in with the
        // row, in the one message that inserts it.
        const DiffResultItem* parentItem = node.parent() != nullptr ? &node.parent()->item() : nullptr;
        const int image = ElementTypeCatalogue::ImageOf(node.item(), parentItem);
        const UINT selected = RowState::SelectedWhenInserted(node) ? UINT{TVIS_SELECTED} : 0u;
        DecisionMarks marks{0, 0};
        MergeObjectState state;
        if (node.mergeEnabled && ReadMergeState(node.item(), state)) marks = DecisionMarksOf(state);
        rows.source = source.InsertItemWith({.text = LabelText(node.SourcePieces()).view(),
                                             .parent = above ? above->source : TVI_ROOT,
                                             .data = data,
                                             .image = image,
                                             .state = selected | marks.source});
        rows.change = change.InsertItemWith({.text = LabelText(node.ChangePieces()).view(),
                                             .parent = above ? above->change : TVI_ROOT,
                                             .data = data,
                                             .image = image,
                                             .state = selected | marks.change});
        // A tree view with a window refuses a row only when its memory runs out.
        if (rows.source == nullptr || rows.change == nullptr) throw std::bad_alloc();
        RowState::InsertedSelected(node);
    } catch (const std::bad_alloc&) {
        RowState::TakeBackRows(node);
        throw;
    }
}

void InsertChildRows(DiffTreeNode& node) {
    if (RowState::ChildRowsInserted(node) || !node.HasInsertedRows()) return;
    RowState::SetChildRowsInserted(node, true);
    // All of them or none: when memory runs out, those already in go again.
    std::vector<DiffTreeNode*> children;
    std::size_t inserted = 0;
    try {
        children = RowChildren(node);
        // In the order the trees' sort gives them, which keeps siblings that
        // compare equal in the order they went in, those shown since an
        // earlier pass first: rows that go in sorted need no sort of the trees.
        const bool compareTags = !node.tagClasses().Has(TagClass::kEcuConfiguration);
        std::stable_sort(children.begin(), children.end(), [compareTags](const DiffTreeNode* a, const DiffTreeNode* b) {
            if (const int order = CompareSiblings(*a, *b, compareTags)) return order < 0;
            return RowState::ShownSincePass(*a) < RowState::ShownSincePass(*b);
        });
        for (; inserted < children.size(); ++inserted) InsertRows(*children[inserted]);
        RowState::SetChildRowsSorted(node);
    } catch (const std::bad_alloc&) {
        for (std::size_t i = 0; i < inserted; ++i) RowState::TakeBackRows(*children[i]);
        RowState::SetChildRowsInserted(node, false);
        throw;
    }
}

void InsertDueRows(DiffTreeNode& node) {
    if (!node.HasRows() || node.HasInsertedRows()) return;
    // The shown ancestors whose rows have no rows below them yet, nearest first.
    std::vector<DiffTreeNode*> waiting;
    for (DiffTreeNode* above = node.parent(); above != nullptr; above = above->parent()) {
        if (!above->HasRows()) continue;
        if (RowState::ChildRowsInserted(*above)) break;
        waiting.push_back(above);
    }
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) InsertChildRows(**it);
}

void ExposeChildRows(DiffTreeNode& node) {
    if (RowState::ChildRowsExposed(node)) return;
    InsertChildRows(node);
    if (!node.HasInsertedRows()) return;
    for (DiffTreeNode* child : RowChildren(node)) InsertChildRows(*child);
    RowState::SetChildRowsExposed(node);
}

void ForgetRows(DiffTreeNode& node) { RowState::StopShowing(node); }

void RemoveRows(DiffTreeNode& node, RowRemoval removal) {
    // The rows of the descendants lie below the node's rows and go with them:
    // the descendants only forget their handles.
    WalkPreOrder(node, [&node](DiffTreeNode& current) {
        if (current.marked) current.Unmark();
        if (&current != &node) ForgetRows(current);
        return true;
    });
    if (removal == RowRemoval::kDelete && node.HasInsertedRows()) {
        node.views().sourceTree->DeleteItem(RowState::Rows(node).source);
        node.views().changeTree->DeleteItem(RowState::Rows(node).change);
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
    if (!node.HasInsertedRows()) return;
    TreeView& source = *node.views().sourceTree;
    TreeView& change = *node.views().changeTree;
    const RowPair& rows = RowState::Rows(node);
    const bool compareTags = !node.tagClasses().Has(TagClass::kEcuConfiguration);
    // A tree view that cannot sort two rows or more has run out of memory.
    if (!source.SortChildren(rows.source, CompareSourceRows, compareTags ? 1 : 0) &&
        HasTwoChildRows(source, rows.source))
        throw std::bad_alloc();
    // The change tree takes the order the source tree's sort produced, so
    // both show the children in the same order even where siblings compare equal.
    RowOrder order;
    int number = 0;
    for (HTREEITEM row = source.GetNextItem(rows.source, TVGN_CHILD); row != nullptr;
         row = source.GetNextItem(row, TVGN_NEXT))
        order[&NodeOf(source.GetItemData(row))] = number++;
    if (!change.SortChildren(rows.change, CompareByRecordedOrder, reinterpret_cast<LPARAM>(&order)) &&
        HasTwoChildRows(change, rows.change))
        throw std::bad_alloc();
    RowState::SetChildRowsSorted(node);
}

void ApplyFilters(DiffTreeNode& root, const FilterFlags& flags) {
    const RedrawPause pause(*root.views().sourceTree, *root.views().changeTree);
    const std::uint32_t pass = NextPass();
    const bool insertAll = root.views().rowInsertion == RowInsertion::kAll;

    // rowsHere: the rows of the node's level are in the trees, so a node
    // shown anew gets its rows now; openHere: that level shows (its row is
    // expanded, or it is the top), so the rows below a new row go in too.
    struct Frame {
        DiffTreeNode* node;
        bool anyLeaf;
        bool insideObject;
        bool childrenDone;
        bool rowsHere;
        bool openHere;
    };
    RowState::ComputeMatches(root);
    DeletionTrack deletions;
    std::vector<Frame> stack{{&root, flags.showParentPathChanges, false, false, true, true}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        DiffTreeNode& node = *frame.node;
        if (frame.childrenDone) {
            if (!node.children().empty() && node.HasInsertedRows() && RowState::ChildRowsInserted(node) &&
                RowState::ChildRowsUnsorted(node))
                SortChildren(node);
            continue;
        }
        const std::string_view tag = node.item().tag();
        const bool shown = (!node.suppressed && (node.isGroup || RowState::Matches(node, frame.anyLeaf, flags))) ||
                           (frame.insideObject && !node.tagClasses().Has(TagClass::kObject));
        if (!shown) {
            RemoveShownRows(node, deletions);
            continue;
        }
        node.parentPathGrey = tag == kParentPathTag && !frame.anyLeaf;
        RowState::BeginShowing(node, pass);
        bool rowsBelow = frame.rowsHere;
        bool openBelow = frame.openHere;
        if (!node.hidden) {
            if (!node.HasInsertedRows() && frame.rowsHere) {
                InsertRows(node);
                RowState::SetChildRowsInserted(node, insertAll || frame.openHere);
            }
            rowsBelow = RowState::ChildRowsInserted(node);
            openBelow = rowsBelow && (insertAll || (!node.children().empty() && ExpandedRow(node)));
        }
        const bool inside = frame.insideObject || node.tagClasses().Has(TagClass::kObject);
        stack.push_back({&node, frame.anyLeaf, frame.insideObject, true, false, false});
        for (auto it = node.children().rbegin(); it != node.children().rend(); ++it)
            stack.push_back({*it, inside, inside, false, rowsBelow, openBelow});
    }

    DiffTreeSelection& selection = root.selection();
    if (selection.selectedNode() != nullptr && !selection.selectedNode()->HasRows()) selection.ClearSelection();
}

}  // namespace tessel
