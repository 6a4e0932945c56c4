#include "cli/script/script_host.h"

#include <chrono>
#include <vector>

#include "cli/output/timings_report.h"
#include "cli/script/script_command.h"

namespace tessel::cli {
namespace {

// Scripts come as any editor writes text: a UTF-8 byte order mark in front,
// lines ended by LF, CR LF or, as old Mac editors do, CR alone.
void SkipByteOrderMark(std::istream& script) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    for (const char byte : kMark) {
        if (script.peek() != static_cast<unsigned char>(byte)) return;
        script.get();
    }
}

// The next line without its end; false at the end of the script.
bool ReadLine(std::istream& script, std::string& line) {
    line.clear();
    std::istream::int_type c = script.get();
    if (c == std::istream::traits_type::eof()) return false;
    for (; c != std::istream::traits_type::eof(); c = script.get()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (script.peek() == '\n') script.get();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

// The first word of a script line; empty for a blank line or a comment.
std::string_view CommandOf(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == '#') return {};
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    return line.substr(start, end - start);
}

}  // namespace

ScriptHost::ScriptHost(std::string folder, std::ostream& out) : folder_(std::move(folder)), out_(out) {}

bool ScriptHost::Start() { return Start(MakeDirectTarget(DirectSite::Create(kWindowWidth, kWindowHeight))); }

bool ScriptHost::Start(std::unique_ptr<ScriptTarget> target) {
    if (!target) return false;
    target_ = std::move(target);
    events_ = std::make_unique<ScriptEvents>(target_->Control(), out_, [this](std::string_view line) { return RunLine(line); });
    return true;
}

int ScriptHost::Run(std::istream& script) {
    if (timeLines_) PrintTimingsHeading("line");
    int status = 0;
    std::string line;
    SkipByteOrderMark(script);
    for (int number = 1; status == 0 && ReadLine(script, line); ++number) {
        const auto start = std::chrono::steady_clock::now();
        const std::string error = RunLine(line);
        // A line's output goes out as one, not a write for each piece of it.
        out_.flush();
        const std::string_view name = CommandOf(line);
        if (timeLines_ && !name.empty()) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            PrintTiming(std::to_string(number) + " " + std::string(name), took.count());
        }
        if (!error.empty()) {
            out_ << "error line " << number << ": " << error << "\n";
            status = 2;
        }
    }
    if (timeLines_) PrintPeakMemory();
    return status;
}

std::string ScriptHost::RunLine(std::string_view line) {
    const std::string_view name = CommandOf(line);
    if (name.empty()) return {};
    const std::string_view text = line.substr(name.data() + name.size() - line.data());
    const ScriptCommand* command = FindScriptCommand(name);
    std::vector<Token> tokens;
    if (command == nullptr || !command->takesText) {
        if (std::string error = Tokenize(text, tokens); !error.empty()) return error;
    }
    if (command == nullptr) return "unknown command " + std::string(name);
    ScriptContext context{*target_, *events_, out_, folder_};
    return command->run(context, ScriptLine{name, text, tokens});
}

}  // namespace tessel::cli
