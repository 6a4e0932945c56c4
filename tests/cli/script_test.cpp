// tessel run: reviewed scripts and what the host prints for them; the same
// files pass natively and under Wine, so the control answers the same on both.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli/script_host.h"
#include "support/fixtures.h"

namespace tessel {
namespace {

std::string ScriptsFolder() { return std::string(TESSEL_SOURCE_DIR) + "/tests/scripts"; }

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ScriptCase {
    const char* name;
    int exitCode;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, PrintsTheReviewedOutput) {
    const std::string base = ScriptsFolder() + "/" + GetParam().name;
    std::istringstream script(ReadFile(base + ".tscript"));
    std::ostringstream out;
    cli::ScriptHost host(ScriptsFolder(), out);
    if (!host.Start() && test::RunningUnderWine()) GTEST_SKIP() << "no display";
    EXPECT_EQ(host.Run(script), GetParam().exitCode);
    EXPECT_EQ(out.str(), ReadFile(base + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest,
                         testing::Values(ScriptCase{"methods", 0}, ScriptCase{"session", 0}, ScriptCase{"errors", 2}, ScriptCase{"window", 0},
                                         ScriptCase{"events", 0}, ScriptCase{"input_scroll", 0},
                                         ScriptCase{"input_keys", 0}, ScriptCase{"input_mouse", 0},
                                         ScriptCase{"events_fired", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel
