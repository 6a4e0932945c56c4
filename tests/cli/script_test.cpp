// tessel run: reviewed scripts and what the host prints for them; the same
// files pass natively and under Wine, so the control answers the same on
// both, and the same again when the host reaches the control only through
// its window and interfaces.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "cli/script/script_host.h"
#include "cli/hosting/script_target.h"
#include "cli/script_cases.h"
#include "support/clipboard_turn.h"
#include "support/fixtures.h"

namespace tessel {
namespace {

using test::ScriptCase;

enum class HostPath { kDirect, kWindows };

class ScriptTest : public testing::TestWithParam<std::tuple<ScriptCase, HostPath>> {};

TEST_P(ScriptTest, PrintsTheReviewedOutput) {
    const auto [script, path] = GetParam();
    const std::string base = test::ScriptsFolder() + "/" + script.name;
    std::istringstream text(test::ReadTextFile(base + ".tscript"));
    std::ostringstream out;
    // Scripts read the clipboard back, which other test programs use too.
    const test::ClipboardTurn turn;
    cli::ScriptHost host(test::ScriptsFolder(), out);
    const bool started =
        path == HostPath::kDirect
            ? host.Start()
            : host.Start(cli::MakeWindowTarget(cli::DirectSite::Create(cli::ScriptHost::kWindowWidth,
                                                                       cli::ScriptHost::kWindowHeight)));
    if (!started && test::RunningUnderWine()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(started);
    EXPECT_EQ(host.Run(text), script.exitCode);
    EXPECT_EQ(out.str(), test::ReadTextFile(base + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest,
                         testing::Combine(testing::ValuesIn(test::kScriptCases),
                                          testing::Values(HostPath::kDirect, HostPath::kWindows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == HostPath::kDirect ? "" : "_ThroughWindows");
                         });

// A script as editors on Windows write it: with a byte order mark, with
// CR LF or CR-only line ends, or none after its last line. Every form runs
// the same lines and counts them alike.
TEST(ScriptLineEndsTest, EveryFormRunsTheSameLines) {
    const std::string expected =
        "GetShowChanges -> 0x00000000 showChanges=-1\n"
        "GetShowEqual -> 0x00000000 showEqual=0\n"
        "error line 4: unknown command Bogus\n";
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        for (const std::string end : {"\n", "\r\n", "\r"}) {
            for (const std::string last : {end, std::string()}) {
                std::istringstream text(mark + "GetShowChanges" + end + end + "GetShowEqual" + end + "Bogus" + last);
                std::ostringstream out;
                cli::ScriptHost host(test::ScriptsFolder(), out);
                const bool started = host.Start();
                if (!started && test::RunningUnderWine()) GTEST_SKIP() << "no display";
                ASSERT_TRUE(started);
                EXPECT_EQ(host.Run(text), 2) << testing::PrintToString(text.str());
                EXPECT_EQ(out.str(), expected) << testing::PrintToString(text.str());
            }
        }
    }
}

}  // namespace
}  // namespace tessel
