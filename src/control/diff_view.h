// The control's portable core: everything that makes up one displayed
// comparison, and the fixed sequences that load, rebuild, refresh and clear
// it. The COM control is a thin shell around one DiffView; the command-line
// tool and the tests drive one directly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "com/tessel_wnd_interface.h"
#include "control/diff_tree_ctrl.h"
#include "platform/automation/com.h"
#include "platform/windows/host_window.h"
#include "platform/windows/image_list.h"
#include "support/phase_clock.h"
#include "platform/windows/tree_view.h"
#include "result/diff_result_item.h"
#include "result/report_error.h"
#include "tree/diff_tree_node.h"
#include "tree/row_colours.h"
#include "tree/rule_passes.h"
#include "tree/text_export.h"
#include "tree/rule_set.h"
#include "tree/visibility.h"

namespace tessel {

// The IID and ProgID that the control's error information carries.
ErrorSource ControlErrorSource();

// What the view tells the control of input in its trees and its window, after
// the trees have done what the input does to them (the selection is already
// up to date).
class DiffViewEvents {
public:
    // A context-menu request in the source tree (tid_Source) or the change tree.
    virtual void OnContextMenu(TreeIdentifier tree) = 0;
    virtual void OnLButtonDown() = 0;
    virtual void OnLButtonDblClick() = 0;

protected:
    ~DiffViewEvents() = default;
};

class DiffView : private TreeViewObserver, private HostWindowObserver, private DiffTreeCtrlObserver {
public:
    static constexpr int kSourceTreeId = 201;
    static constexpr int kChangeTreeId = 202;

    DiffView() = default;
    DiffView(const DiffView&) = delete;
    DiffView& operator=(const DiffView&) = delete;
    // Clears, then lets the trees go before the window that parents them.
    ~DiffView();

    // The creation of the control's window: takes the window over (the
    // control's child window, or the hidden one of tools and tests), creates
    // the source and change trees over its client area, gives both the image
    // list, shows their horizontal scroll bars and lays them out, as the
    // window's first size notification would have. From then on the view
    // lays the trees out whenever the window changes size. A result loaded
    // before shows in the new trees. False when the window, a tree or the
    // result's rows in them cannot be made: the view is then as it was,
    // with an earlier window if it had one, and the new window goes.
    bool OpenWindow(std::unique_ptr<HostWindow> window);
    // The end of the control's window (in-place deactivation): the trees,
    // their image list and the window go, and the view is as before its
    // first window: a loaded result stays, built without rows, and shows in
    // the next window. When memory runs out, the result stays without a
    // tree, which the next window or rebuild builds. Nothing when there is
    // no window.
    void CloseWindow();
    // Who hears of input; null for nobody. Must outlive the view or be taken off.
    void SetEvents(DiffViewEvents* events) { events_ = events; }

    // The answer to a tree's custom-draw question (NM_CUSTOMDRAW): item
    // notifications are asked for, and a row of either tree gets the colours
    // of RowColoursOf; everything else is drawn as by default.
    LRESULT OnTreeCustomDraw(TreeCustomDraw& draw) const;
    // The colours of a row of the tree with that id, as the current session
    // flag and view mode decide them; nothing when no result is loaded, for
    // another tree or for a row without a node, which keep the defaults.
    std::optional<RowColours> RowColoursOf(int treeId, HTREEITEM row) const;

    // Empties the view and forgets the loaded result; rules, filters,
    // session flags and the texts of the last load stay.
    void Clear();
    // Clears, loads the file, copies its header texts and rebuilds. A load
    // failure answers the loader's code with the thread's error information set.
    HRESULT DisplayDifferences(std::string_view fileName);
    // Rebuilds the tree from the loaded items under the current rules,
    // filters and session flag; E_FAIL when a node cannot be created.
    HRESULT Rebuild();
    // Applies the current filters to the existing tree; S_FALSE when no
    // result is loaded.
    HRESULT UpdateView();

    // Merge decisions, in a development session only. DecideAll: the whole
    // tree; false when there is no tree. DecideSelected: the selected object
    // with its shown content.
    bool DecideAll(MergeObjectState state);
    void DecideSelected(MergeObjectState state);
    // The root item's merge-result object with one added reference; false
    // without a tree or when the root takes no decisions.
    bool GetMergeResult(INodeMergeResult** out) const;

    // The text of the selection; nothing without one or when the selected
    // node itself is left out.
    std::optional<std::string> SelectedText(const TextExportOptions& options) const;
    // The selection's marked nodes as text on the clipboard, owned by the
    // view's window; false when there is no text or the clipboard failed.
    bool CopySelectedTextToClipboard(bool source, bool change, bool children);

    // Both trees paint all their rows again at once, source first: after a
    // setting that changes how rows are drawn.
    void RepaintTrees();

    // Settings, read by the next sequence that needs them.
    FilterFlags filters;
    RuleSet rules;
    bool developmentSession = false;
    bool decisionColours = false;
    RowInsertion rowInsertion = RowInsertion::kWhenNeeded;
    // Where a load, a rebuild and an update time their phases (the loader's,
    // then build, rules, rows, expansion); null for nowhere.
    PhaseClock* phaseClock = nullptr;

    bool resultLoaded() const { return resultLoaded_; }
    bool expansionInProgress() const { return expansionInProgress_; }
    // Null until the window is open.
    HostWindow* window() const { return window_.get(); }
    TreeView* sourceTree() const { return sourceTree_.get(); }
    TreeView* changeTree() const { return changeTree_.get(); }
    // The synchronised pair over the trees; null until the window is open.
    DiffTreeCtrl* sourceCtrl() const { return sourceCtrl_.get(); }
    DiffTreeCtrl* changeCtrl() const { return changeCtrl_.get(); }
    DiffTreeNode* rootNode() const { return rootNode_.get(); }
    const DiffResultItemList& resultItems() const { return resultItems_; }
    DiffTreeSelection& selection() { return selection_; }
    // What every node of this view shares.
    DiffTreeViews views() { return {sourceTree_.get(), changeTree_.get(), &selection_, rowInsertion}; }

    const std::string& resultFileName() const { return resultFileName_; }
    const std::string& masterFile() const { return masterFile_; }
    const std::string& modifiedFile() const { return modifiedFile_; }
    const std::string& useUuid() const { return useUuid_; }
    const std::string& elementFilter() const { return elementFilter_; }
    const std::string& content() const {
        static const std::string none;
        return content_ ? *content_ : none;
    }

private:
    // A row opened or closed in one tree opens or closes its pair in the
    // other, while a result is shown and the view itself is not expanding.
    // A row the user opened that ran out of memory closes again in both.
    void OnItemExpanded(TreeView& view, HTREEITEM item, UINT action) noexcept override;
    void CloseRowPair(DiffTreeNode& node);
    LRESULT OnCustomDraw(TreeView& view, TreeCustomDraw& draw) override;
    // A tree's input; input that runs out of memory is dropped.
    LRESULT OnInput(TreeView& view, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize() override;
    // The window's own context-menu requests and clicks.
    void OnInput(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTreeLButtonDown(DiffTreeCtrl& tree) override;
    void OnTreeLButtonDblClick(DiffTreeCtrl& tree) override;
    void OnTreeRButtonDown(DiffTreeCtrl& tree) override;
    // Keeps the trees in step with the keyboard once a caret or page key is
    // released: the selection follows the caret of the tree that had the
    // key; with an object selected, DOWN selects the next shown node and
    // RIGHT opens the object and its changed content in both trees.
    void OnTreeKeyUp(DiffTreeCtrl& tree, WPARAM key) override;
    // The other tree scrolls so that its first visible row is the pair of
    // the leader's: both show the same nodes row for row.
    void KeepTreesInStep(const TreeView& leader);
    // Both trees show their first row at the top.
    void ShowFromTop();
    // Both trees show the node at the top, while its row shows; else the
    // selected node, if its row shows; else their first row.
    void ShowAtTop(const DiffTreeNode* top);
    // The source tree on the left half of the client area (rounded down),
    // the change tree on the rest, both at full height; nothing when the
    // client area cannot be read.
    void Layout();
    bool HasTrees() const;
    // One of the trees of the open window.
    bool IsCurrentTree(const TreeView& view) const;
    // The window and its parts leave the view: they go once no input is
    // being handled, and the view has none until it opens the next.
    void LetWindowGo();
    // What DisplayDifferences does after clearing the view.
    HRESULT Load(std::string_view fileName);
    void FilterAndExpand();
    // Lets the nodes go, then the group items they show.
    void ForgetTree();

    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<TreeView> sourceTree_;
    std::unique_ptr<TreeView> changeTree_;
    std::unique_ptr<DiffTreeCtrl> sourceCtrl_;
    std::unique_ptr<DiffTreeCtrl> changeCtrl_;
    std::unique_ptr<ImageList> images_;
    std::string resultFileName_;
    std::string masterFile_;
    std::string modifiedFile_;
    std::string useUuid_;
    std::string elementFilter_;
    std::shared_ptr<const std::string> content_;
    bool resultLoaded_ = false;
    bool expansionInProgress_ = false;
    DiffResultItemList resultItems_;
    GroupItems groupItems_;
    DiffTreeSelection selection_;
    std::unique_ptr<DiffTreeNode> rootNode_;
    DiffViewEvents* events_ = nullptr;
};

}  // namespace tessel
