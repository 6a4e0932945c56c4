#include "support/tree_fixture.h"

#include <gtest/gtest.h>

#include "cli/tree_print.h"
#include "result/diff_result_loader.h"
#include "support/fixtures.h"
#include "support/result_files.h"

namespace tessel::test {

TreeFixture::TreeFixture() {
    host_ = HostWindow::Create();
    if (!host_) return;
    source_ = TreeView::Create(*host_, 201, nullptr);
    change_ = TreeView::Create(*host_, 202, nullptr);
}

TreeFixture::~TreeFixture() {
    selection_.ClearSelection();
    if (source_) source_->DeleteAllItems();
    if (change_) change_->DeleteAllItems();
    root_.reset();
}

void TreeFixture::Build(const std::string& body, bool developmentSession) {
    ASSERT_TRUE(source_ && change_) << "no tree-view windows (is there a display?)";
    static int counter = 0;
    const std::string path = WriteScratchFile("tree-" + std::to_string(++counter) + ".xml", ResultDocument(body));
    DiffResultLoader loader;
    ASSERT_EQ(loader.Load(path, &items_), S_OK);
    builder_ = std::make_unique<DiffTreeBuilder>(DiffTreeViews{source_.get(), change_.get(), &selection_},
                                                 developmentSession, rules_);
    ASSERT_TRUE(builder_->BuildTree(items_, root_));
    ASSERT_TRUE(root_);
}

void TreeFixture::Show(const std::string& body, const FilterFlags& flags, bool developmentSession) {
    Build(body, developmentSession);
    if (!root_) return;
    ApplyFilters(*root_, flags);
    root_->ExpandPair(true, true);
}

DiffTreeNode& TreeFixture::Node(const std::string& name) const {
    std::vector<DiffTreeNode*> stack{root_.get()};
    DiffTreeNode* byTag = nullptr;
    while (!stack.empty()) {
        DiffTreeNode* node = stack.back();
        stack.pop_back();
        if (node->Item().shortName() == name) return *node;
        if (byTag == nullptr && node->Item().tag() == name) byTag = node;
        for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it) stack.push_back(it->get());
    }
    if (byTag == nullptr) ADD_FAILURE() << "no node " << name;
    return byTag != nullptr ? *byTag : *root_;
}

std::vector<std::string> TreeFixture::PairedRows() const {
    const std::vector<cli::VisibleRow> left = cli::VisibleRows(*source_);
    const std::vector<cli::VisibleRow> right = cli::VisibleRows(*change_);
    EXPECT_EQ(left.size(), right.size()) << "the trees show different numbers of rows";
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        EXPECT_EQ(source_->GetItemData(left[i].row), change_->GetItemData(right[i].row))
            << "row " << i << " belongs to different nodes";
        EXPECT_EQ(left[i].depth, right[i].depth) << "row " << i;
        rows.push_back(std::to_string(left[i].depth) + " " + source_->GetItemText(left[i].row) + " | " +
                       change_->GetItemText(right[i].row));
    }
    return rows;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace tessel::test
