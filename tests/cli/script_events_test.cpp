// The script host's sinks: what they print of the events they hear, and the
// lines they run from inside their handlers, fired as the view fires them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/script/script_events.h"
#include "control/tessel_wnd.h"

namespace tessel {
namespace {

// Drives cli::ScriptEvents against a real control and compares what it prints, line by line. Run
// and Command play the host's command table, so advise, unadvise and on reach events_ as a
// script's lines would, and input() then calls the control's event methods directly. Lines that a
// handler runs come back through the lambda given to events_, which records them in ran_. Printed
// text gathers in out_ until Take empties it, so a test calls Take first to drop the output of its
// setup.
class ScriptEventsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(control_); }

    // Runs a line as the host would, for the commands of the events.
    void Run(const std::string& line) {
        const std::size_t blank = line.find(' ');
        const std::string name = line.substr(0, blank);
        // The blank stays at the front of the arguments: "unadvise 1" splits into "unadvise" and "
        // 1". A line without a blank, such as "advise", is all name.
        const std::string arguments = blank == std::string::npos ? "" : line.substr(blank);
        ASSERT_EQ(Command(name, arguments), "") << line;
    }

    // One of the events' commands with the rest of its line, as the host's table runs it.
    std::string Command(std::string_view name, std::string_view arguments) {
        // on gets its text untokenized, because what follows the event is itself a line to be kept
        // as written, quotes included.
        if (name == "on") return events_.On(arguments);
        std::vector<cli::Token> tokens;
        if (std::string error = cli::Tokenize(arguments, tokens); !error.empty()) return error;
        // Any name but advise ends up here as unadvise, so callers pass only the three known
        // names.
        return name == "advise" ? events_.Advise(tokens) : events_.Unadvise(tokens);
    }

    // What was printed since the last call.
    std::string Take() {
        std::string text = out_.str();
        out_.str("");
        return text;
    }

    DiffViewEvents& input() { return *control_.Get(); }

    // Members are destroyed in reverse order. events_ is built from the control and out_, and its
    // callback writes to ran_, so it has to stay the last member.
    ComPtr<ZTesselWnd> control_ = ZTesselWnd::Create();
    std::ostringstream out_;
    std::vector<std::string> ran_;
    // Runs the host's lines: advise and unadvise for real, the rest recorded.
    cli::ScriptEvents events_{static_cast<ITesselWnd7&>(*control_.Get()), out_, [this](std::string_view line) -> std::string {
                                  // Recorded before it runs, so ran_ also holds lines that fail or
                                  // fire further events.
                                  ran_.emplace_back(line);
                                  if (line.starts_with("advise") || line.starts_with("unadvise")) {
                                      const std::size_t blank = line.find(' ');
                                      return Command(line.substr(0, blank),
                                                     blank == std::string_view::npos ? "" : line.substr(blank));
                                  }
                                  // A returned text that is not empty counts as the line's error.
                                  if (line == "bad") return "no such line";
                                  // Fires an event while the handler of another is still running.
                                  if (line == "fire") input().OnLButtonDblClick();
                                  return {};
                              }};
};

TEST_F(ScriptEventsTest, ASinkPrintsEveryEventWithItsArgument) {
    Run("advise");
    Take();
    // One OnContextMenu call is heard as OnContextMenu2, with the tree's number as its argument: 0
    // for tid_Source, 1 for tid_Change.
    input().OnContextMenu(tid_Source);
    input().OnContextMenu(tid_Change);
    input().OnLButtonDown();
    input().OnLButtonDblClick();
    EXPECT_EQ(Take(),
              "event OnContextMenu2 VT_I4 0\n"
              "event OnContextMenu2 VT_I4 1\n"
              "event OnLButtonDown VT_DISPATCH null\n"
              "event OnLButtonDblClick VT_DISPATCH null\n");
}

TEST_F(ScriptEventsTest, WithMoreThanOneSinkEachLineNamesItsCookie) {
    Run("advise");
    Run("advise");
    Run("advise");
    Run("unadvise 1");
    EXPECT_EQ(Take(),
              "advise -> 0x00000000 cookie=1\n"
              "advise -> 0x00000000 cookie=2\n"
              "advise -> 0x00000000 cookie=3\n"
              "unadvise -> 0x00000000\n");
    input().OnLButtonDown();
    Run("unadvise 2");
    EXPECT_EQ(Take(),
              "event OnLButtonDown VT_DISPATCH null sink=2\n"
              "event OnLButtonDown VT_DISPATCH null sink=3\n"
              "unadvise -> 0x00000000\n");
    // Sink 3 is now alone, so its line carries no sink= suffix although its cookie is not 1.
    input().OnLButtonDown();
    Run("unadvise 3");
    EXPECT_EQ(Take(), "event OnLButtonDown VT_DISPATCH null\nunadvise -> 0x00000000\n");
    input().OnLButtonDown();
    EXPECT_EQ(Take(), "");
}

TEST_F(ScriptEventsTest, TheSinksOfOneFiringPrintInCookieOrder) {
    Run("advise");
    Run("advise");
    Take();
    input().OnContextMenu(tid_Change);
    EXPECT_EQ(Take(), "event OnContextMenu2 VT_I4 1 sink=1\nevent OnContextMenu2 VT_I4 1 sink=2\n");
}

TEST_F(ScriptEventsTest, HandlersRunTheirLinesInOrderForTheirEventOnly) {
    Run("advise");
    Run("on OnLButtonDown first line");
    Run("on OnLButtonDown   second \"quoted words\"");
    Run("on OnContextMenu2 other");
    input().OnLButtonDown();
    // The blanks between the event and its line are dropped; the quotes inside the line stay.
    EXPECT_EQ(ran_, (std::vector<std::string>{"first line", "second \"quoted words\""}));
    // An event without a line clears every line set for that event, here both of them.
    Run("on OnLButtonDown");
    ran_.clear();
    input().OnLButtonDown();
    input().OnLButtonDblClick();
    EXPECT_TRUE(ran_.empty());
}

TEST_F(ScriptEventsTest, AHandlersOwnEventsPrintButRunNothing) {
    Run("advise");
    Run("on OnLButtonDblClick fire");
    Take();
    // The handler's "fire" raises the same event again from inside. The sink prints both firings,
    // but ran_ holds one line: running handlers for the inner event too would never end.
    input().OnLButtonDblClick();
    EXPECT_EQ(ran_, std::vector<std::string>{"fire"});
    EXPECT_EQ(Take(), "event OnLButtonDblClick VT_DISPATCH null\nevent OnLButtonDblClick VT_DISPATCH null\n");
}

TEST_F(ScriptEventsTest, AHandlerMayUnadviseItsOwnSinkAndAdviseAnother) {
    Run("advise");
    Run("on OnLButtonDown unadvise 1");
    Run("on OnLButtonDown advise");
    Run("on OnLButtonDown bad");
    Take();
    // The first line removes the very sink that is hearing the event, and the lines after it still
    // run. The new sink gets the freed cookie 1 and does not print the event already under way.
    input().OnLButtonDown();
    EXPECT_EQ(Take(),
              "event OnLButtonDown VT_DISPATCH null\n"
              "unadvise -> 0x00000000\n"
              "advise -> 0x00000000 cookie=1\n"
              "error in OnLButtonDown: no such line\n");
    Run("on OnLButtonDown");
    input().OnLButtonDown();
    EXPECT_EQ(Take(), "event OnLButtonDown VT_DISPATCH null\n");
}

TEST_F(ScriptEventsTest, EveryCommandChecksItsArguments) {
    // The cookie cases are a missing one, a negative one, 4294967296, which is one more than 32
    // bits hold, and one too many.
    const struct {
        const char* name;
        const char* arguments;
        const char* error;
    } cases[] = {
        {"advise", " 1", "advise takes no arguments"},
        {"unadvise", "", "unadvise takes a cookie"},
        {"unadvise", " -1", "unadvise takes a cookie"},
        {"unadvise", " 4294967296", "unadvise takes a cookie"},
        {"unadvise", " 1 2", "unadvise takes a cookie"},
        {"on", " OnClick Clear",
         "on takes an event: OnContextMenu, OnLButtonDown, OnLButtonDblClick or OnContextMenu2"},
        {"on", "", "on takes an event: OnContextMenu, OnLButtonDown, OnLButtonDblClick or OnContextMenu2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Command(c.name, c.arguments), c.error) << c.name << c.arguments;
    EXPECT_EQ(Take(), "");
}

}  // namespace
}  // namespace tessel
