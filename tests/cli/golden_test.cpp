// What "tessel check" and "tessel view --dump" print for the bundled sample
// and the fixtures, against reviewed golden files: the same files pass
// natively and under Wine, so both platforms print the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/output/check_format.h"
#include "cli/output/tree_print.h"
#include "cli/commands/show_result.h"
#include "support/fixtures.h"

namespace tessel {
namespace {

// Reads bytes unchanged, so a golden with other line endings does not match. A missing golden
// reads as an empty string and fails the comparison with any non-empty output.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string SamplePath() { return std::string(TESSEL_SOURCE_DIR) + "/examples/sample-result.xml"; }

struct GoldenCase {
    // Names the golden, a fixture with .dump added, and the test itself, so two cases cannot share
    // a name.
    const char* name;
    std::string input;
    cli::ViewOptions options;
    // Goes to DumpTrees, not into the view options. Only sample-dev-keep-all sets it, so the other
    // goldens are dumped without decision colours.
    bool decisionColours = false;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// The three flags are positional and easy to swap: Options(false, true, false), as RuleOptions
// uses it, shows equal elements outside a development session without expanding everything.
cli::ViewOptions Options(bool development, bool showEqual, bool expandAll) {
    cli::ViewOptions options;
    options.developmentSession = development;
    options.filters.showEqual = showEqual;
    options.expandAll = expandAll;
    return options;
}

// Every kind of rule at once on the sample.
cli::ViewOptions RuleOptions() {
    cli::ViewOptions options = Options(false, true, false);
    options.rules.namingRules["ECUC-MODULE-CONFIGURATION-VALUES"] = "Module";
    options.rules.inliningTags = {"TYPE-TREF"};
    options.rules.inverseInliningTags = {"REQUIRED-INTERFACE-TREF"};
    options.rules.ignoringTags = {"CATEGORY"};
    options.rules.hidingTags = {"ELEMENTS"};
    options.rules.groupingRules["Types"] = {"IMPLEMENTATION-DATA-TYPE", "COMPU-METHOD"};
    options.rules.groupingRules["Types/Interfaces"] = {"SENDER-RECEIVER-INTERFACE"};
    return options;
}

cli::ViewOptions KeepAllOptions() {
    cli::ViewOptions options = Options(true, true, true);
    // Has ShowResult decide the objects as part of showing the file, so the dump is taken with the
    // decisions made.
    options.decideAll = KeepWorkspaceObject;
    return options;
}

std::vector<GoldenCase> Cases() {
    return {
        {"sample", SamplePath(), Options(false, false, false)},
        {"sample-dev-all", SamplePath(), Options(true, true, true)},
        {"parent-path", test::FixturePath("parent-path.xml"), Options(false, false, true)},
        {"sample-rules", SamplePath(), RuleOptions()},
        {"sample-dev-keep-all", SamplePath(), KeepAllOptions(), true},
    };
}

class ViewDumpTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(ViewDumpTest, MatchesTheGoldenFile) {
    const GoldenCase& c = GetParam();
    DiffView view;
    const HRESULT result = cli::ShowResult(view, c.input, c.options);
    // Only Wine without a display is excused; the same result natively fails the assertion below.
    if (result == E_FAIL && test::RunningUnderWine()) GTEST_SKIP() << "no display";
    ASSERT_EQ(result, S_OK);
    // The trees are reached through the view, so the view has to live until the dump is made.
    EXPECT_EQ(cli::DumpTrees(*view.sourceTree(), *view.changeTree(), c.decisionColours),
              ReadFile(test::FixturePath(std::string(c.name) + ".dump")));
}

INSTANTIATE_TEST_SUITE_P(Files, ViewDumpTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.name;
                             // Changes the copy in place, as GoogleTest allows no hyphens in a
                             // name: sample-dev-all becomes sample_dev_all.
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST(CheckGoldenTest, SampleMatchesTheGoldenFile) {
    DiffResultItemList items;
    DiffResultLoader loader(ControlErrorSource());
    // The formatter reads both the loader and the items, so a failed load has to stop the test
    // here. No view is opened, which is why this test has no skip for a missing display.
    ASSERT_EQ(loader.Load(SamplePath(), &items), S_OK);
    EXPECT_EQ(cli::FormatLoadedResult(loader, items), ReadFile(test::FixturePath("sample.check")));
}

}  // namespace
}  // namespace tessel
