// A loaded result shown in two tree views, as the viewer shows it after a
// load: built, filtered and expanded.
#pragma once

#include <memory>
#include <string>

#include "platform/host_window.h"
#include "platform/image_list.h"
#include "platform/tree_view.h"
#include "result/diff_result_loader.h"
#include "tree/diff_tree_node.h"
#include "tree/rule_set.h"
#include "tree/visibility.h"

namespace tessel::cli {

struct ViewOptions {
    FilterFlags filters;
    bool developmentSession = false;
    bool expandAll = false;
};

class ViewModel : private TreeViewObserver {
public:
    ViewModel() = default;
    ViewModel(const ViewModel&) = delete;
    ViewModel& operator=(const ViewModel&) = delete;
    ~ViewModel();

    // Loads, builds, filters and expands; a failure code leaves the thread's
    // error information as the loader set it. E_FAIL when no window exists.
    HRESULT Show(const std::string& fileName, const ViewOptions& options);

    TreeView& SourceTree() const { return *sourceTree_; }
    TreeView& ChangeTree() const { return *changeTree_; }
    DiffTreeNode* Root() const { return root_.get(); }

private:
    void OnItemExpanded(TreeView& view, HTREEITEM item, UINT action) override;

    DiffResultItemList items_;
    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<TreeView> sourceTree_;
    std::unique_ptr<TreeView> changeTree_;
    std::unique_ptr<ImageList> images_;
    DiffTreeSelection selection_;
    RuleSet rules_;
    std::unique_ptr<DiffTreeNode> root_;
};

// Expands every shown row of both trees.
void ExpandAll(DiffTreeNode& root);

}  // namespace tessel::cli
