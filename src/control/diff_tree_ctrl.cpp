/*
 * Most input reaches the tree's own view first, so the selection, the partner and the observer
 * work from what the view has already done; the right button is the exception and never gets
 * there. Scroll messages are then replayed on the partner's view under a flag shared by all trees.
 * Clicks go from a row through its item data to its node, which is selected before the observer
 * hears of the click.
 */
#include "control/diff_tree_ctrl.h"

#include "tree/diff_tree_node.h"
#include "support/flag_scope.h"

namespace tessel {
LRESULT DiffTreeCtrl::OnInput(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_VSCROLL: return OnScroll(SB_VERT, message, wParam, lParam);
        case WM_HSCROLL: return OnScroll(SB_HORZ, message, wParam, lParam);
        case WM_MOUSEWHEEL: return OnWheel(wParam, lParam);
        case WM_KEYUP: {
            const LRESULT answer = view_.DefaultProcessing(message, wParam, lParam);
            // A key release that arrives while a scroll is being handed on is processed but not
            // reported.
            if (!scrollGuard_ && observer_ != nullptr) {
                const FlagScope inProgress(keyUpInProgress_);
                observer_->OnTreeKeyUp(*this, wParam);
            }
            return answer;
        }
        case WM_LBUTTONDOWN: {
            const LRESULT answer = view_.DefaultProcessing(message, wParam, lParam);
            // This takes the caret, not the row under the pointer: a click that moves no caret
            // selects the caret's node again.
            SelectRow(view_.GetNextItem(nullptr, TVGN_CARET));
            if (observer_ != nullptr) observer_->OnTreeLButtonDown(*this);
            return answer;
        }
        case WM_LBUTTONDBLCLK: {
            const LRESULT answer = view_.DefaultProcessing(message, wParam, lParam);
            if (observer_ != nullptr) observer_->OnTreeLButtonDblClick(*this);
            return answer;
        }
        case WM_RBUTTONDOWN: {
            // Not comctl32's: it would wait for the release and raise a
            // context-menu request of its own.
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // A press that hits no row leaves the selection alone but is still reported.
            if (HTREEITEM row = view_.HitTest(point)) SelectRow(row);
            if (observer_ != nullptr) observer_->OnTreeRButtonDown(*this);
            return 0;
        }
        case WM_RBUTTONUP:
            // The press has reported the click; by default the release would
            // raise a second request (measured under Wine).
            return 0;
        default: return view_.DefaultProcessing(message, wParam, lParam);
    }
}

LRESULT DiffTreeCtrl::OnScroll(int bar, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = view_.DefaultProcessing(message, wParam, lParam);
    // Tested before the flag is raised, so a nested scroll moves its own view and is not passed
    // back.
    if (scrollGuard_) return answer;
    const FlagScope guard(scrollGuard_);
    if (partner_ != nullptr) {
        // The end of a drag carries no position: the partner keeps its own.
        if (LOWORD(wParam) != SB_ENDSCROLL) partner_->view_.SetScrollPos(bar, HIWORD(wParam), true);
        // Goes straight to the partner's view, bypassing its OnInput. For a thumb drag to 40, the
        // partner's bar is set to 40 first, then handles the same message.
        partner_->view_.DefaultProcessing(message, wParam, lParam);
    }
    return answer;
}

LRESULT DiffTreeCtrl::OnWheel(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = view_.DefaultProcessing(WM_MOUSEWHEEL, wParam, lParam);
    if (scrollGuard_ || partner_ == nullptr) return answer;
    const FlagScope guard(scrollGuard_);
    // A wheel message carries a distance, not a position, so there is no bar position to copy
    // first.
    partner_->view_.DefaultProcessing(WM_MOUSEWHEEL, wParam, lParam);
    return answer;
}

void DiffTreeCtrl::SelectRow(HTREEITEM row) const {
    if (row == nullptr) return;
    // Item data must be zero or a DiffTreeNode pointer, as the cast checks nothing; zero selects
    // nothing.
    if (auto* node = reinterpret_cast<DiffTreeNode*>(view_.GetItemData(row))) node->Select();
}

}  // namespace tessel
