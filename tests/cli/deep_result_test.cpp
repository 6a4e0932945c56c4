// A result nested far deeper than any call stack shows whole, in every kind
// of session, expanded through its changes or wholly. (MSXML takes no
// element deeper than 256 levels: under Wine the file is only that deep.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/commands/show_result.h"
#include "cli/output/tree_print.h"
#include "platform/automation/bstr.h"
#include "support/fixtures.h"
#include "support/result_files.h"
#include "tree/node_merge_result.h"

namespace tessel {
namespace {

struct DeepCase {
    const char* name;
    bool developmentSession;
    bool expandAll;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DeepResultTest : public testing::TestWithParam<DeepCase> {};

TEST_P(DeepResultTest, ShowsEveryLevelDownToTheChangedValue) {
    const int depth = test::RunningUnderWine() ? 200 : 20000;
    const std::string file = test::WriteScratchFile("deep-result.xml", test::ResultDocument(test::DeepChangedBody(depth)));
    cli::ViewOptions options;
    options.developmentSession = GetParam().developmentSession;
    options.expandAll = GetParam().expandAll;
    DiffView view;
    const HRESULT shown = cli::ShowResult(view, file, options);
    if (shown == E_FAIL && test::RunningUnderWine()) GTEST_SKIP() << "no display";
    ASSERT_EQ(shown, S_OK);

    // Each tree: its heading, a row for each of the depth levels, and the
    // changed value at the bottom, at the depth's indent.
    std::istringstream dump(cli::DumpTrees(*view.sourceTree(), *view.changeTree(), false));
    std::string line;
    std::string last[2];
    int lines[2] = {0, 0};
    int tree = -1;
    while (std::getline(dump, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("tree ")) {
            ++tree;
            continue;
        }
        ASSERT_GE(tree, 0);
        ++lines[tree];
        last[tree] = line;
    }
    const std::string bottom = std::to_string(depth) + " " + std::to_string(depth) + " ";
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(lines[t], depth + 1) << t;
        EXPECT_TRUE(last[t].starts_with(bottom)) << last[t];
        EXPECT_TRUE(last[t].ends_with(t == 0 ? "V: 1" : "V: 2")) << last[t];
    }
    if (!GetParam().developmentSession) return;
    // The object of the changed value names it below every level.
    const DiffResultItem* item = &view.rootNode()->item();
    while (!item->children().empty()) item = item->children().front().get();
    Bstr path;
    ASSERT_EQ(MergeResultOf(*item)->GetObjectPath(path.Put()), S_OK);
    EXPECT_EQ(path.Utf8().size(), static_cast<std::size_t>(depth) * 20 + 2);
    EXPECT_TRUE(path.Utf8().ends_with("/X[./SHORT-NAME=\"E\"]/V"));
}

INSTANTIATE_TEST_SUITE_P(Sessions, DeepResultTest,
                         testing::Values(DeepCase{"Plain", false, false}, DeepCase{"Development", true, false},
                                         DeepCase{"DevelopmentExpanded", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel
