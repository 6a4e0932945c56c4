/*
 * Loads a small result into a real view and lets tests look up nodes and compare the two trees row
 * by row. The constructor opens the window, Show fills it, and the lookups and row listings then
 * read what Show displayed.
 */
#include "support/tree_fixture.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/result_files.h"
#include "tree/tree_rows.h"

namespace tessel::test {

TreeFixture::TreeFixture() { view_.OpenWindow(HostWindow::Create()); }

TreeFixture::~TreeFixture() = default;

void TreeFixture::Show(const std::string& body, const FilterFlags& flags, bool developmentSession) {
    ASSERT_TRUE(view_.sourceTree() && view_.changeTree()) << "no tree-view windows (is there a display?)";
    // The counter gives each call in this process a new file name, so a second Show does not
    // overwrite the first document.
    static int counter = 0;
    const std::string path = WriteScratchFile("tree-" + std::to_string(++counter) + ".xml", ResultDocument(body));
    // Filters and session mode are set before the load, because displaying the result already
    // builds and filters the tree.
    view_.filters = flags;
    view_.developmentSession = developmentSession;
    ASSERT_EQ(view_.DisplayDifferences(path), S_OK);
    ASSERT_NE(view_.rootNode(), nullptr);
}

const DiffTreeBuilder& TreeFixture::Builder() {
    // Built once, at the first call, from the items loaded by then, so call Show and set the rules
    // beforehand.
    if (!builder_) {
        builder_ = std::make_unique<DiffTreeBuilder>(view_.views(), view_.developmentSession, view_.rules);
        EXPECT_TRUE(builder_->BuildTree(view_.resultItems(), builderRoot_));
    }
    return *builder_;
}

DiffTreeNode& TreeFixture::Node(const std::string& name) const { return FindNode(root(), name); }

DiffTreeNode& FindNode(DiffTreeNode& root, const std::string& name) {
    std::vector<DiffTreeNode*> stack{&root};
    DiffTreeNode* byTag = nullptr;
    while (!stack.empty()) {
        DiffTreeNode* node = stack.back();
        stack.pop_back();
        if (node->item().shortName() == name) return *node;
        // A tag match is only remembered: a node found later whose short-name fits still wins.
        if (byTag == nullptr && node->item().tag() == name) byTag = node;
        // Children go on the stack in reverse so that the first is visited first: for A and B, B
        // is pushed, then A, and A is popped next.
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it) stack.push_back(*it);
    }
    if (byTag == nullptr) ADD_FAILURE() << "no node " << name;
    return byTag != nullptr ? *byTag : root;
}

std::vector<std::string> TreeFixture::PairedRows() const {
    const std::vector<VisibleRow> left = VisibleRows(sourceTree());
    const std::vector<VisibleRow> right = VisibleRows(changeTree());
    EXPECT_EQ(left.size(), right.size()) << "the trees show different numbers of rows";
    std::vector<std::string> rows;
    // Stops at the shorter tree, so a difference in row count is reported without reading past the
    // end.
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        EXPECT_EQ(sourceTree().GetItemData(left[i].row), changeTree().GetItemData(right[i].row))
            << "row " << i << " belongs to different nodes";
        EXPECT_EQ(left[i].depth, right[i].depth) << "row " << i;
        rows.push_back(std::to_string(left[i].depth) + " " + sourceTree().GetItemText(left[i].row) + " | " +
                       changeTree().GetItemText(right[i].row));
    }
    return rows;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace tessel::test
