#include "control/diff_view.h"

#include "com/guids.h"
#include "platform/automation/co_task_mem.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/input_scope.h"
#include "platform/windows/system_colours.h"
#include "platform/system/text.h"
#include "result/diff_result_loader.h"
#include "tree/diff_tree_builder.h"
#include "tree/element_type_catalogue.h"
#include "support/flag_scope.h"
#include "tree/merge_decisions.h"
#include "tree/row_snapshot.h"
#include "tree/tree_rows.h"

namespace tessel {
namespace {

// A window the view has let go of, with everything made in it. Declared in
// the reverse of the order they go in: the trees' controls, the trees, the
// image list they showed, the window that parents them.
struct ClosedWindow {
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<ImageList> images;
    std::unique_ptr<TreeView> changeTree;
    std::unique_ptr<TreeView> sourceTree;
    std::unique_ptr<DiffTreeCtrl> changeCtrl;
    std::unique_ptr<DiffTreeCtrl> sourceCtrl;
};

// A host may close the window from its handler of an event while the trees
// are still handling the input that raised it: the window and its parts go
// once that input is handled, and hear nothing more of the view meanwhile.
void LetGo(ClosedWindow parts) {
    if (parts.window) parts.window->SetObserver(nullptr);
    try {
        auto closed = std::make_shared<ClosedWindow>(std::move(parts));
        AfterInput([closed] {});
    } catch (const std::bad_alloc&) {
        // Nowhere to keep them until the input is handled: they go now, in
        // the order a closed window lets them go.
    }
}

// Builds the tree of items into root and runs the rule passes over it; false,
// and no tree, when memory runs out.
bool BuildWithRules(DiffTreeBuilder& builder, const DiffResultItemList& items, GroupItems& groups,
                    PhaseClock* phaseClock, std::unique_ptr<DiffTreeNode>& root) {
    if (!builder.BuildTree(items, root)) return false;
    if (!root) return true;
    try {
        const PhaseScope passes(phaseClock, "rules");
        RunRulePasses(builder, *root, groups);
    } catch (const std::bad_alloc&) {
        root.reset();
        return false;
    }
    return true;
}

}  // namespace

ErrorSource ControlErrorSource() {
    ErrorSource source{IID_ITesselWnd, {}};
    CoTaskMemPtr<OLECHAR> progId;
    if (SUCCEEDED(ProgIDFromCLSID(CLSID_TesselWnd, progId.Put())) && progId)
        source.source = Utf8FromUtf16(reinterpret_cast<const char16_t*>(progId.Get()));
    return source;
}

DiffView::~DiffView() {
    Clear();
    sourceCtrl_.reset();
    changeCtrl_.reset();
    sourceTree_.reset();
    changeTree_.reset();
    window_.reset();
}

bool DiffView::OpenWindow(std::unique_ptr<HostWindow> window) {
    if (!window) return false;
    // What the window needs is made before an earlier one goes, so that
    // running out of memory leaves the view as it was.
    std::unique_ptr<TreeView> source;
    std::unique_ptr<TreeView> change;
    std::unique_ptr<DiffTreeCtrl> sourceCtrl;
    std::unique_ptr<DiffTreeCtrl> changeCtrl;
    std::unique_ptr<ImageList> images;
    try {
        source = TreeView::Create(*window, kSourceTreeId, this);
        change = TreeView::Create(*window, kChangeTreeId, this);
        if (!source || !change) return false;
        DiffTreeCtrlObserver* reports = this;
        sourceCtrl = std::make_unique<DiffTreeCtrl>(*source, reports);
        changeCtrl = std::make_unique<DiffTreeCtrl>(*change, reports);
        images = ElementTypeCatalogue::BuildImageList();
    } catch (const std::bad_alloc&) {
        return false;
    }
    sourceCtrl->SetPartner(changeCtrl.get());
    changeCtrl->SetPartner(sourceCtrl.get());
    // The view takes the new parts and builds what it holds into their
    // trees, beside the tree of the earlier window (or of none), which keeps
    // its nodes and rows meanwhile: when memory runs out, the earlier parts
    // come back with it, as they were.
    const auto trade = [&] {
        window_.swap(window);
        images_.swap(images);
        sourceTree_.swap(source);
        changeTree_.swap(change);
        sourceCtrl_.swap(sourceCtrl);
        changeCtrl_.swap(changeCtrl);
    };
    trade();
    bool opened = false;
    try {
        if (images_) {
            sourceTree_->SetImageList(*images_);
            changeTree_->SetImageList(*images_);
        }
        sourceTree_->ShowScrollBar(SB_HORZ, true);
        changeTree_->ShowScrollBar(SB_HORZ, true);
        window_->SetObserver(this);
        // The window's first WM_SIZE came while it was created, before the trees.
        Layout();
        // What was built before, without a window or in an earlier one, shows in
        // the new trees; its nodes go with the rebuild, before their trees.
        opened = resultItems_.empty() || SUCCEEDED(Rebuild());
    } catch (const std::bad_alloc&) {
        // The earlier parts come back.
    }
    if (!opened) trade();
    // The parts the view does not keep.
    LetGo({std::move(window), std::move(images), std::move(change), std::move(source), std::move(changeCtrl),
           std::move(sourceCtrl)});
    return opened;
}

void DiffView::CloseWindow() {
    if (!window_) return;
    // The nodes refer to the trees.
    ForgetTree();
    LetWindowGo();
    if (resultItems_.empty()) return;
    // Built again without rows, for the next window. The host that closes
    // the window hears of no failure: when memory runs out, the result stays
    // without a tree until the next window or rebuild makes one.
    try {
        Rebuild();
    } catch (const std::bad_alloc&) {
        // Nothing was built.
    }
}

void DiffView::LetWindowGo() {
    LetGo({std::move(window_), std::move(images_), std::move(changeTree_), std::move(sourceTree_),
           std::move(changeCtrl_), std::move(sourceCtrl_)});
}

void DiffView::OnItemExpanded(TreeView& view, HTREEITEM item, UINT action) noexcept {
    if (!IsCurrentTree(view)) return;
    auto* node = reinterpret_cast<DiffTreeNode*>(view.GetItemData(item));
    if (node == nullptr) return;
    // The view's own expansions fail as the call that made them fails.
    const bool byTheUser = !expansionInProgress_ && !node->expanding;
    try {
        // Whoever expanded the row, the rows that now show need their own
        // children for their expand buttons.
        if (action == TVE_EXPAND) ExposeChildRows(*node);
        // A node's own walk pairs its rows itself.
        if (!resultLoaded_ || expansionInProgress_ || node->expanding) return;
        const FlagScope inProgress(expansionInProgress_);
        if (action == TVE_EXPAND) {
            node->ExpandPair({});
        } else {
            node->CollapsePair();
        }
        // Each tree may have scrolled its own way to show what opened.
        KeepTreesInStep(view);
    } catch (const std::bad_alloc&) {
        // The notification comes through the window system, which no
        // exception may unwind through. The view's own expansions give the
        // rows that now show their children again once both trees have
        // expanded, and fail there, in the call that made them.
        if (!byTheUser) return;
        // The tree view has opened the user's row already: it closes again
        // in both trees, as it was.
        if (action == TVE_EXPAND) CloseRowPair(*node);
    }
}

void DiffView::CloseRowPair(DiffTreeNode& node) {
    if (!node.HasInsertedRows()) return;
    const FlagScope inProgress(expansionInProgress_);
    sourceTree_->Expand(node.EnsureSourceRow(), TVE_COLLAPSE);
    changeTree_->Expand(node.EnsureChangeRow(), TVE_COLLAPSE);
}

LRESULT DiffView::OnCustomDraw(TreeView& view, TreeCustomDraw& draw) {
    // A tree of a window that is going draws by default.
    return IsCurrentTree(view) ? OnTreeCustomDraw(draw) : CDRF_DODEFAULT;
}

LRESULT DiffView::OnInput(TreeView& view, UINT message, WPARAM wParam, LPARAM lParam) {
    DiffTreeCtrl* tree = &view == sourceTree_.get() ? sourceCtrl_.get() : &view == changeTree_.get() ? changeCtrl_.get() : nullptr;
    if (tree == nullptr) return view.DefaultProcessing(message, wParam, lParam);
    try {
        const LRESULT answer = tree->OnInput(message, wParam, lParam);
        // Whatever the input scrolled in this tree, the other shows the same
        // rows; a host may have closed the window meanwhile.
        if (IsCurrentTree(view)) KeepTreesInStep(view);
        return answer;
    } catch (const std::bad_alloc&) {
        // Input comes from the window system, which no exception may unwind
        // through: what ran out of memory is dropped.
        return 0;
    }
}

void DiffView::OnInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (events_ == nullptr) return;
    switch (message) {
        case WM_CONTEXTMENU: {
            const bool source = sourceTree_ && wParam == reinterpret_cast<WPARAM>(sourceTree_->Handle());
            events_->OnContextMenu(source ? tid_Source : tid_Change);
            break;
        }
        case WM_LBUTTONDOWN: events_->OnLButtonDown(); break;
        case WM_LBUTTONDBLCLK: events_->OnLButtonDblClick(); break;
        default: break;
    }
}

void DiffView::OnTreeLButtonDown(DiffTreeCtrl&) {
    if (events_ != nullptr) events_->OnLButtonDown();
}

void DiffView::OnTreeLButtonDblClick(DiffTreeCtrl&) {
    if (events_ != nullptr) events_->OnLButtonDblClick();
}

void DiffView::OnTreeRButtonDown(DiffTreeCtrl& tree) {
    if (events_ != nullptr) events_->OnContextMenu(tree.view().Id() == kSourceTreeId ? tid_Source : tid_Change);
}

void DiffView::OnTreeKeyUp(DiffTreeCtrl& tree, WPARAM key) {
    // Only the keys that move the caret or open and close rows.
    if (key < VK_PRIOR || key > VK_DOWN || !HasTrees() || tree.partner() == nullptr) return;
    KeepTreesInStep(tree.view());
    tree.partner()->view().SetRedraw(true);
    const HTREEITEM caret = tree.view().GetNextItem(nullptr, TVGN_CARET);
    DiffTreeNode* caretNode = caret == nullptr ? nullptr : reinterpret_cast<DiffTreeNode*>(tree.view().GetItemData(caret));
    DiffTreeNode* selected = selection_.selectedNode();
    if (selected != nullptr && selected->tagClasses().Has(TagClass::kObject)) {
        if (key == VK_DOWN) {
            // A selected object moves on to the next one, wherever the caret
            // went; at the end of the tree it stays, its rows the carets again.
            if (DiffTreeNode* next = selected->NextShownNode()) {
                next->Select();
                return;
            }
            caretNode = selected;
        } else if (key == VK_RIGHT) {
            // The walk opens both trees itself; what it opens is no user's.
            const FlagScope inProgress(expansionInProgress_);
            selected->ExpandPair(Expansion::kRecursive);
        }
    }
    // The selection follows the caret; outside a development session the
    // other tree's caret stays where it is, the selected row highlighted.
    if (caretNode != nullptr) caretNode->Select();
}

void DiffView::KeepTreesInStep(const TreeView& leader) {
    if (!HasTrees()) return;
    ShowSameFirstRow(leader, &leader == sourceTree_.get() ? *changeTree_ : *sourceTree_);
}

void DiffView::ShowFromTop() {
    if (!HasTrees()) return;
    if (const HTREEITEM first = sourceTree_->GetNextItem(nullptr, TVGN_ROOT)) sourceTree_->SetFirstVisible(first);
    KeepTreesInStep(*sourceTree_);
}

void DiffView::ShowAtTop(const DiffTreeNode* top) {
    if (!HasTrees()) return;
    // A node stays at the top only where its row still shows.
    const auto shows = [this](const DiffTreeNode* node) {
        if (node == nullptr || !node->HasInsertedRows()) return false;
        for (HTREEITEM above = sourceTree_->GetNextItem(node->insertedSourceRow(), TVGN_PARENT); above != nullptr;
             above = sourceTree_->GetNextItem(above, TVGN_PARENT)) {
            if (sourceTree_->GetItemState(above, TVIS_EXPANDED) == 0) return false;
        }
        return true;
    };
    const DiffTreeNode* selected = selection_.selectedNode();
    if (!shows(top)) top = shows(selected) ? selected : nullptr;
    if (top == nullptr) {
        ShowFromTop();
        return;
    }
    sourceTree_->SetFirstVisible(top->insertedSourceRow());
    KeepTreesInStep(*sourceTree_);
}

void DiffView::OnSize() { Layout(); }

void DiffView::Layout() {
    if (!window_ || !HasTrees()) return;
    const std::optional<WindowRect> client = window_->ClientRect();
    if (!client) return;
    const int left = client->width / 2;
    sourceTree_->SetBounds(0, 0, left, client->height);
    changeTree_->SetBounds(left, 0, client->width - left, client->height);
    sourceTree_->ShowScrollBar(SB_HORZ, true);
    changeTree_->ShowScrollBar(SB_HORZ, true);
    // A tree that grows scrolls back to fill its page, each by itself.
    KeepTreesInStep(*sourceTree_);
}

LRESULT DiffView::OnTreeCustomDraw(TreeCustomDraw& draw) const {
    if (draw.stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.stage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const std::optional<RowColours> colours = RowColoursOf(draw.treeId, draw.row);
    if (!colours) return CDRF_DODEFAULT;
    draw.textColour = colours->text;
    draw.backgroundColour = colours->background;
    draw.rowFill = colours->fill;
    return CDRF_DODEFAULT;
}

std::optional<RowColours> DiffView::RowColoursOf(int treeId, HTREEITEM row) const {
    if (!resultLoaded_ || !HasTrees()) return std::nullopt;
    const bool sourceSide = treeId == kSourceTreeId;
    if (!sourceSide && treeId != kChangeTreeId) return std::nullopt;
    const TreeView& tree = sourceSide ? *sourceTree_ : *changeTree_;
    const auto* node = reinterpret_cast<const DiffTreeNode*>(tree.GetItemData(row));
    if (node == nullptr) return std::nullopt;
    return ColoursOfRow(*node, tree, row, sourceSide, decisionColours, developmentSession);
}

void DiffView::RepaintTrees() {
    if (!HasTrees()) return;
    sourceTree_->Invalidate(true);
    changeTree_->Invalidate(true);
    sourceTree_->Update();
    changeTree_->Update();
}

bool DiffView::IsCurrentTree(const TreeView& view) const {
    return &view == sourceTree_.get() || &view == changeTree_.get();
}

bool DiffView::HasTrees() const {
    return sourceTree_ && changeTree_ && sourceTree_->HasWindow() && changeTree_->HasWindow();
}

void DiffView::ForgetTree() {
    // The nodes go with their marks: unmarking them first would only cost
    // time, and memory that may have run out.
    selection_.SetSelectedNode(nullptr);
    rootNode_.reset();
    groupItems_.Remove();
}

void DiffView::Clear() {
    ForgetTree();
    resultItems_.clear();
    resultLoaded_ = false;
    if (HasTrees()) {
        sourceTree_->DeleteAllItems();
        changeTree_->DeleteAllItems();
    }
}

HRESULT DiffView::DisplayDifferences(std::string_view fileName) {
    Clear();
    // A load that fails, for want of memory too, leaves the view cleared.
    try {
        const HRESULT hr = Load(fileName);
        if (FAILED(hr)) Clear();
        return hr;
    } catch (const std::bad_alloc&) {
        Clear();
        throw;
    }
}

HRESULT DiffView::Load(std::string_view fileName) {
    resultFileName_ = fileName;
    DiffResultLoader loader(ControlErrorSource(), phaseClock);
    const HRESULT loaded = loader.Load(resultFileName_, &resultItems_);
    if (FAILED(loaded)) return loaded;
    loader.GetMasterFile(masterFile_);
    loader.GetModifiedFile(modifiedFile_);
    loader.GetUseUuid(useUuid_);
    loader.GetElementFilter(elementFilter_);
    loader.TakeContent(content_);
    const HRESULT built = Rebuild();
    if (FAILED(built)) return built;
    resultLoaded_ = true;
    return S_OK;
}

HRESULT DiffView::Rebuild() {
    // The new tree is made beside the old one, which keeps its nodes, its
    // group items and, until the new rows go in, its rows: when memory runs
    // out on the way, the old tree shows again as it was.
    std::optional<RowSnapshot> before;
    if (rootNode_ && HasTrees()) before.emplace(*rootNode_, selection_);
    // The new groups take over the merge-result objects of the old ones.
    GroupItems groups(&groupItems_);
    std::unique_ptr<DiffTreeNode> root;
    {
        const PhaseScope building(phaseClock, "build");
        DiffTreeBuilder builder(views(), developmentSession, rules);
        // The old group items are no items of the new build.
        groupItems_.Detach();
        // The build fails only when memory runs out.
        if (!BuildWithRules(builder, resultItems_, groups, phaseClock, root)) {
            groups.Remove();
            groupItems_.Reattach();
            return E_FAIL;
        }
    }
    // Before the window exists the nodes are built without rows; opening the
    // window builds them again into its trees.
    if (HasTrees()) {
        changeTree_->DeleteAllItems();
        sourceTree_->DeleteAllItems();
    }
    selection_.SetSelectedNode(nullptr);
    rootNode_.swap(root);
    try {
        if (rootNode_ && HasTrees()) FilterAndExpand();
    } catch (const std::bad_alloc&) {
        // The new rows go before their nodes, the new nodes before their
        // group items; then the old tree is back, with its rows.
        changeTree_->DeleteAllItems();
        sourceTree_->DeleteAllItems();
        rootNode_.swap(root);
        root.reset();
        groups.Remove();
        groupItems_.Reattach();
        if (before) before->Restore();
        throw;
    }
    // The old nodes go before the group items they show.
    root.reset();
    groupItems_.Remove();
    groupItems_.Swap(groups);
    if (!HasTrees()) return S_OK;
    // A new tree shows from its first row, wherever its expansion scrolled.
    ShowFromTop();
    sourceTree_->Invalidate(true);
    changeTree_->Invalidate(true);
    return S_OK;
}

HRESULT DiffView::UpdateView() {
    if (!resultLoaded_) return S_FALSE;
    if (!rootNode_ || !HasTrees()) return S_OK;
    const RowSnapshot before(*rootNode_, selection_);
    const HTREEITEM top = sourceTree_->GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    const auto* topNode = top == nullptr ? nullptr : reinterpret_cast<const DiffTreeNode*>(sourceTree_->GetItemData(top));
    try {
        FilterAndExpand();
        ShowAtTop(topNode);
    } catch (const std::bad_alloc&) {
        before.Restore();
        throw;
    }
    return S_OK;
}

bool DiffView::DecideAll(MergeObjectState state) {
    if (!rootNode_) return false;
    if (developmentSession) tessel::DecideAll(*rootNode_, state);
    return true;
}

void DiffView::DecideSelected(MergeObjectState state) {
    if (developmentSession) tessel::DecideSelected(selection_, state);
}

bool DiffView::GetMergeResult(INodeMergeResult** out) const {
    return rootNode_ && tessel::GetMergeResult(*rootNode_, out);
}

std::optional<std::string> DiffView::SelectedText(const TextExportOptions& options) const {
    return tessel::SelectedText(selection_, options);
}

bool DiffView::CopySelectedTextToClipboard(bool source, bool change, bool children) {
    const std::optional<std::string> text =
        SelectedText({.source = source, .change = change, .children = children, .selectedOnly = true});
    return text && window_ && SetClipboardText(*window_, *text);
}

void DiffView::FilterAndExpand() {
    PhaseScope phase(phaseClock, "rows");
    ApplyFilters(*rootNode_, filters);
    phase.Next("expansion");
    const FlagScope inProgress(expansionInProgress_);
    rootNode_->ExpandPair(Expansion::kRecursive | Expansion::kSkipSelf | Expansion::kDeepestFirst);
}

}  // namespace tessel
