// One of the two synchronised difference trees: it takes its view's input
// before the view does, keeps the partner tree scrolled with it, selects the
// clicked row's node and reports the input to the control.
#pragma once

#include "platform/automation/com.h"
#include "platform/windows/tree_view.h"

namespace tessel {

class DiffTreeCtrl;

// What a tree reports once it has done what the input does to it.
class DiffTreeCtrlObserver {
public:
    virtual void OnTreeLButtonDown(DiffTreeCtrl& tree) = 0;
    virtual void OnTreeLButtonDblClick(DiffTreeCtrl& tree) = 0;
    virtual void OnTreeRButtonDown(DiffTreeCtrl& tree) = 0;
    // While it is called, tree.keyUpInProgress() is true.
    virtual void OnTreeKeyUp(DiffTreeCtrl& tree, WPARAM key) = 0;

protected:
    ~DiffTreeCtrlObserver() = default;
};

class DiffTreeCtrl {
public:
    // view must outlive the tree; observer may be null.
    DiffTreeCtrl(TreeView& view, DiffTreeCtrlObserver* observer) : view_(view), observer_(observer) {}
    DiffTreeCtrl(const DiffTreeCtrl&) = delete;
    DiffTreeCtrl& operator=(const DiffTreeCtrl&) = delete;

    // The tree that scrolls with this one; null for none.
    void SetPartner(DiffTreeCtrl* partner) { partner_ = partner; }

    // The view's input, from its observer's OnInput: the answer is the
    // window procedure's.
    LRESULT OnInput(UINT message, WPARAM wParam, LPARAM lParam);

    TreeView& view() const { return view_; }
    DiffTreeCtrl* partner() const { return partner_; }
    bool keyUpInProgress() const { return keyUpInProgress_; }
    // Set while one tree hands a scroll on to its partner: what the partner
    // does then goes no further, in any control of the process.
    static bool scrollGuard() { return scrollGuard_; }

private:
    LRESULT OnScroll(int bar, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnWheel(WPARAM wParam, LPARAM lParam);
    // The node of the row, as its item data holds it, selected.
    void SelectRow(HTREEITEM row) const;

    TreeView& view_;
    DiffTreeCtrlObserver* observer_;
    DiffTreeCtrl* partner_ = nullptr;
    bool keyUpInProgress_ = false;
    static inline bool scrollGuard_ = false;
};

}  // namespace tessel
