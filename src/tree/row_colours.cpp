/*
 * Picks a row's text colour from its node by the first test that matches, then lets marking or
 * selection decide what lies behind it. Nothing is kept between calls, so an answer holds only
 * until the node, its decision or the selection changes. The row handle serves the selection query
 * alone.
 */
#include "tree/row_colours.h"

#include "platform/windows/system_colours.h"
#include "result/diff_result_item.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(134, 134, 134);

}  // namespace

COLORREF RowTextColour(const DiffTreeNode& node, bool sourceSide, bool decisionColours) {
    // Tested before the value change, so a row that is both stays grey; red in turn wins over the
    // decision colours.
    if (node.parentPathGrey) return kLightGrey;
    if (node.valueChange()) return kRed;
    if (!node.mergeEnabled || !decisionColours) return kBlack;
    MergeObjectState state;
    if (!ReadMergeState(node.item(), state)) return kBlack;
    if (state == MergeWorkspaceObjectImport) return kDarkGrey;
    // With KeepWorkspaceObject the source side falls through to black and the change side turns
    // light grey; OverwriteWorkspaceObject does the reverse.
    if (sourceSide && state == OverwriteWorkspaceObject) return kLightGrey;
    if (!sourceSide && state == KeepWorkspaceObject) return kLightGrey;
    return kBlack;
}

RowColours ColoursOfRow(const DiffTreeNode& node, const TreeView& tree, HTREEITEM row, bool sourceSide,
                        bool decisionColours, bool developmentSession) {
    RowColours colours;
    colours.text = RowTextColour(node, sourceSide, decisionColours);
    colours.background = kWhite;
    if (developmentSession) {
        // The selected object is marked with its content, in both trees.
        if (node.marked) {
            colours.fill = SystemColour(COLOR_HIGHLIGHT);
            colours.background = *colours.fill;
        }
    } else if (tree.GetItemState(row, TVIS_SELECTED) != 0) {
        colours.background = SystemColour(COLOR_HIGHLIGHT);
        // Both greys give way to the highlight text here, whereas a marked row above keeps its
        // text colour.
        if (colours.text != kRed) colours.text = SystemColour(COLOR_HIGHLIGHTTEXT);
    }
    return colours;
}

}  // namespace tessel
