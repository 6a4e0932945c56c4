// The colours a row of the difference tree is painted in, worked out here
// alone: the control's custom draw, the tool's dumps and pictures and the
// terminal viewer all show what this answers.
#pragma once

#include <optional>

#include "platform/automation/com.h"
#include "tree/diff_tree_node.h"

namespace tessel {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);

// The colours custom draw gives a row, and the fill of its whole line when
// the row is marked with its content.
struct RowColours {
    COLORREF text = 0;
    COLORREF background = 0;
    std::optional<COLORREF> fill;
    bool operator==(const RowColours&) const = default;
};

// The text colour of node's row in the source tree or the change tree: grey
// for a "Parent-Path" row, red for a changed value, and with decision
// colours the grey of the side a decision drops.
COLORREF RowTextColour(const DiffTreeNode& node, bool sourceSide, bool decisionColours);

// The colours of node's row in tree, text and background: in a development
// session a marked node's rows are filled with the highlight, otherwise a
// selected row gets the highlight behind its text (a changed value stays red
// on it). The row's selection is asked of the tree only in the latter case.
RowColours ColoursOfRow(const DiffTreeNode& node, const TreeView& tree, HTREEITEM row, bool sourceSide,
                        bool decisionColours, bool developmentSession);

}  // namespace tessel
