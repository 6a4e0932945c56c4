#include "cli/view_model.h"

#include "tree/diff_tree_builder.h"
#include "tree/element_type_catalogue.h"
#include "tree/tree_walk.h"

namespace tessel::cli {

namespace {
constexpr int kSourceTreeId = 201;
constexpr int kChangeTreeId = 202;
// The tool prints every row, so its trees end up large enough to show them
// all unscrolled: what it prints does not depend on fonts or scroll bars.
constexpr int kTreeWidth = 4096;
constexpr int kTreeHeight = 32000;
}  // namespace

ViewModel::~ViewModel() {
    // Rows go before the nodes that their item data points to.
    selection_.ClearSelection();
    if (sourceTree_) sourceTree_->DeleteAllItems();
    if (changeTree_) changeTree_->DeleteAllItems();
    root_.reset();
}

void ViewModel::OnItemExpanded(TreeView&, HTREEITEM, UINT) {}

HRESULT ViewModel::Show(const std::string& fileName, const ViewOptions& options) {
    DiffResultLoader loader;
    const HRESULT loaded = loader.Load(fileName, &items_);
    if (FAILED(loaded)) return loaded;

    host_ = HostWindow::Create();
    if (!host_) return E_FAIL;
    sourceTree_ = TreeView::Create(*host_, kSourceTreeId, this);
    changeTree_ = TreeView::Create(*host_, kChangeTreeId, this);
    if (!sourceTree_ || !changeTree_) return E_FAIL;
    images_ = ElementTypeCatalogue::BuildImageList();
    if (images_) {
        sourceTree_->SetImageList(*images_);
        changeTree_->SetImageList(*images_);
    }

    const DiffTreeViews views{sourceTree_.get(), changeTree_.get(), &selection_};
    DiffTreeBuilder builder(views, options.developmentSession, rules_);
    if (!builder.BuildTree(items_, root_)) return E_FAIL;
    if (!root_) return S_OK;
    ApplyFilters(*root_, options.filters);
    root_->ExpandPair(true, true);
    if (options.expandAll) ExpandAll(*root_);
    // Grown only now: while the rows were expanded, the small page kept the
    // views' scrolling cheap.
    sourceTree_->SetBounds(0, 0, kTreeWidth, kTreeHeight);
    changeTree_->SetBounds(0, 0, kTreeWidth, kTreeHeight);
    return S_OK;
}

void ExpandAll(DiffTreeNode& root) {
    WalkPreOrder(root, [](DiffTreeNode& node) {
        if (node.HasRows()) {
            node.Views().sourceTree->Expand(node.sourceRow, TVE_EXPAND);
            node.Views().changeTree->Expand(node.changeRow, TVE_EXPAND);
        }
        return true;
    });
}

}  // namespace tessel::cli
