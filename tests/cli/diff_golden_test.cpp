// tessel diff on small AUTOSAR pairs, each written for one way a comparison
// goes wrong: the result against a reviewed golden file (file names without
// their folder, no modification times), and the rows that tessel view
// --dump shows of it. The same files pass natively and under Wine.
// TESSEL_UPDATE_GOLDEN=1 in the environment writes the golden files instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/commands/show_result.h"
#include "cli/output/tree_print.h"
#include "compare/compare_files.h"
#include "support/fixtures.h"

namespace tessel {
namespace {

using compare::CompareOutcome;
using compare::EqualMode;

// The trailing slash matters twice: the test appends a pair's folder straight to this string, and
// Normalised erases exactly this string, so a message keeps "not-autosar/modified.arxml:2" with no
// slash in front.
std::string CasesFolder() { return std::string(TESSEL_SOURCE_DIR) + "/tests/compare/cases/"; }
std::string GoldenFolder() { return std::string(TESSEL_SOURCE_DIR) + "/tests/compare/golden/"; }

// Binary mode leaves line endings as they are, so goldens compare byte for byte. A file that
// cannot be opened gives an empty string, not an error, so a missing golden shows as a mismatch
// against any non-empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces an existing file. The temporary stream closes at the end of the statement, so the text
// is flushed before the caller reads the file back or hands it to ShowResult.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The variable's presence counts, not its value: TESSEL_UPDATE_GOLDEN=0 turns updating on as well.
bool Updating() { return std::getenv("TESSEL_UPDATE_GOLDEN") != nullptr; }

struct DiffCase {
    // Also part of the temporary file's name and, with underscores for hyphens, of the test's
    // name, so it must be unique in the table. It differs from pair where one pair runs under
    // several options, as numeric and numeric-as-text do.
    const char* golden;  // the name of the golden files
    const char* pair;    // the folder of the two AUTOSAR files
    compare::CompareOptions options;
    CompareOutcome outcome;
    const char* message = "";  // the start of the failure's message, behind the folder
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in DiffCase's namespace.
// Without it a failure would show the struct's raw bytes instead of the case's name.
void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.golden; }

compare::CompareOptions Options(EqualMode equal = EqualMode::kContext) {
    compare::CompareOptions options;
    options.difference.equal = equal;
    return options;
}

compare::CompareOptions Numeric() {
    compare::CompareOptions options = Options();
    options.difference.numeric = true;
    return options;
}

compare::CompareOptions UseUuid() {
    compare::CompareOptions options = Options();
    options.difference.useUuid = true;
    return options;
}

compare::CompareOptions Ignoring(std::vector<std::string> tags) {
    compare::CompareOptions options = Options();
    options.ignoredTags = std::move(tags);
    return options;
}

std::vector<DiffCase> Cases() {
    return {
        {"reordered", "reordered", Options(), CompareOutcome::kEqual},
        {"changed-value", "changed-value", Options(), CompareOutcome::kDifferent},
        {"added-removed", "added-removed", Options(), CompareOutcome::kDifferent},
        {"moved", "moved", Options(), CompareOutcome::kDifferent},
        {"renamed", "renamed", Options(), CompareOutcome::kDifferent},
        {"duplicate-definition-refs", "duplicate-definition-refs", Options(), CompareOutcome::kDifferent},
        {"attribute", "attribute", Options(), CompareOutcome::kDifferent},
        // The two name different releases of the schema.
        {"namespaces-comments", "namespaces-comments", Ignoring({"@schemaLocation"}), CompareOutcome::kEqual},
        {"numeric", "numeric", Numeric(), CompareOutcome::kEqual},
        {"numeric-as-text", "numeric", Options(), CompareOutcome::kDifferent},
        {"ignore", "ignore", Ignoring({"REQUIRED-INTERFACE-TREF", "PROVIDED-INTERFACE-TREF"}), CompareOutcome::kEqual},
        {"use-uuid", "use-uuid", UseUuid(), CompareOutcome::kDifferent},
        {"without-uuid", "use-uuid", Options(), CompareOutcome::kDifferent},
        {"equal-all", "equal-modes", Options(EqualMode::kAll), CompareOutcome::kDifferent},
        {"equal-context", "equal-modes", Options(EqualMode::kContext), CompareOutcome::kDifferent},
        {"equal-none", "equal-modes", Options(EqualMode::kNone), CompareOutcome::kDifferent},
        {"equal-files", "equal-files", Options(), CompareOutcome::kEqual},
        {"equal-files-all", "equal-files", Options(EqualMode::kAll), CompareOutcome::kEqual},
        {"equal-files-none", "equal-files", Options(EqualMode::kNone), CompareOutcome::kEqual},
        {"not-autosar", "not-autosar", Options(), CompareOutcome::kFailed,
         "not-autosar/modified.arxml:2: not AUTOSAR: the document element is CONFIG"},
    };
}

// The result as the golden file has it: file names without the folder, no
// modification times.
std::string Normalised(std::string result) {
    const std::string folder = CasesFolder();
    // Each erase shortens the text by the folder's length, which is never zero, so searching again
    // from the start comes to an end.
    for (std::size_t at; (at = result.find(folder)) != std::string::npos;) result.erase(at, folder.size());
    // The pattern takes the space before the attribute and stops at the first closing quote, so
    // a="1" last-change="x" b="2" becomes a="1" b="2".
    return std::regex_replace(result, std::regex(" last-change=\"[^\"]*\""), "");
}

class DiffGoldenTest : public testing::TestWithParam<DiffCase> {};

TEST_P(DiffGoldenTest, WritesTheGoldenResultAndItsRows) {
    const DiffCase& c = GetParam();
    const std::string pair = CasesFolder() + c.pair;
    std::string result;
    const compare::CompareReport report =
        compare::CompareFiles(pair + "/master.arxml", pair + "/modified.arxml", c.options, [&result](std::string_view block) {
            // Copies the block, so the view need not stay valid after the callback returns.
            result.append(block);
            return true;
        });
    EXPECT_EQ(report.outcome, c.outcome) << report.message;
    // The whole message must match once the folder is cut out. Cases that leave message at its
    // default therefore require an empty one.
    EXPECT_EQ(Normalised(report.message), c.message);
    const std::string golden = GoldenFolder() + c.golden;
    // In an update run the next check reads back what was just written, so it says nothing about
    // the result itself. The checks of outcome and message above still count.
    if (Updating()) WriteFile(golden + ".xml", Normalised(result));
    EXPECT_EQ(Normalised(result), ReadFile(golden + ".xml"));

    // The result loads, schema and all, and shows as these rows.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / (std::string("diff-golden-") + c.golden + ".xml");
    // Loads the text as CompareFiles gave it, not the normalised one. The not-autosar case comes
    // through here too: its outcome is kFailed, yet its result must load and show, unlike the
    // failures in DiffErrorTest, which expect no text at all.
    WriteFile(file.string(), result);
    DiffView view;
    const HRESULT shown = cli::ShowResult(view, file.string(), cli::ViewOptions{});
    // Comes before the skip and the assertion because both leave the test at once and would leave
    // the file behind.
    std::filesystem::remove(file);
    // E_FAIL is excused under Wine only; natively it fails the assertion below. The XML has been
    // compared by now, but an update run that skips here writes no .dump file.
    if (shown == E_FAIL && test::RunningUnderWine()) GTEST_SKIP() << "no display";
    ASSERT_EQ(shown, S_OK);
    const std::string rows = cli::DumpTrees(*view.sourceTree(), *view.changeTree(), false);
    if (Updating()) WriteFile(golden + ".dump", rows);
    EXPECT_EQ(rows, ReadFile(golden + ".dump"));
}

INSTANTIATE_TEST_SUITE_P(Pairs, DiffGoldenTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DiffCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so equal-files-all runs as equal_files_all.
                             std::string name = info.param.golden;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Errors name the file and the line, and nothing is written.
TEST(DiffErrorTest, MalformedAndUnreadableFilesAreNamedWithTheirLine) {
    struct ErrorCase {
        std::string modified;
        std::string message;
    };
    // These messages are compared without Normalised, so the expected text carries the full
    // folder.
    const std::string folder = CasesFolder();
    const std::vector<ErrorCase> cases = {
        {folder + "malformed/modified.arxml",
         folder + "malformed/modified.arxml:18: not well-formed: the end tag \"PORT\" where \"PORTS\" ends"},
        {folder + "missing/modified.arxml", folder + "missing/modified.arxml: cannot be read: The system cannot find the file specified."},
    };
    for (const ErrorCase& c : cases) {
        std::string result;
        const compare::CompareReport report =
            compare::CompareFiles(folder + "malformed/master.arxml", c.modified, Options(), [&result](std::string_view block) {
                result.append(block);
                return true;
            });
        EXPECT_EQ(report.outcome, CompareOutcome::kFailed);
        EXPECT_EQ(report.message, c.message);
        // The callback may not have delivered a single character, not even the opening of a
        // result, before the failure was found.
        EXPECT_EQ(result, "");
    }
}

}  // namespace
}  // namespace tessel
