/*
 * Loads both inputs at the same time, then writes the result front to back through one
 * ResultOutput: the header, a marker or the difference elements, and the closing tag. Each load
 * fills a ComparedFile of its own, so the two need no lock between them; only after both are done
 * does the modified tree take over the master's tag table. A load failure returns before any
 * output exists, whereas a wrong document element is noticed after the header and still gets a
 * complete document, with a failed outcome.
 */
#include "compare/compare_files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>

#include "compare/autosar_tree.h"
#include "compare/input_file.h"

namespace tessel::compare {
namespace {

// The file's modification time in UTC, as "2026-12-18T09:41:57"; nothing
// when the system does not tell it.
std::optional<std::string> LastChange(const std::string& fileName) {
    std::error_code error;
    // Going through u8string makes the path read the name as UTF-8, also on a platform whose
    // narrow strings have another encoding.
    const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    using namespace std::chrono;
    // Rounds down and not towards zero, so time - day is never negative: one second before 1970
    // falls on 1969-12-31 with the clock at 23:59:59.
    const auto time = floor<seconds>(file_clock::to_sys(written));
    const auto day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                  static_cast<long>(clock.seconds().count()));
    return std::string(text);
}

// Reads and parses one file, its phases on phases when given; the message
// when that fails.
std::optional<std::string> Load(ComparedFile& side, const CompareOptions& options, PhaseClock* phases) {
    PhaseScope phase(phases, "read");
    if (std::optional<std::string> message = ReadInputFile(side.name, side.document)) return message;
    phase.Next("parse");
    // The tree exists from here on even when Read then fails, so a caller must go by the returned
    // message and not by whether tree is set.
    side.tree.emplace(side.document, side.tags);
    const TreeOptions treeOptions{options.difference.numeric, options.ignoredTags, options.pairing, options.spans};
    if (const std::optional<ScanError> error = side.tree->Read(treeOptions))
        return side.name + ":" + std::to_string(error->line) + ": not well-formed: " + error->reason;
    return std::nullopt;
}

// The message when the document element is not AUTOSAR.
std::optional<std::string> NotAutosar(const ComparedFile& side) {
    const AutosarTree& tree = *side.tree;
    const std::string line = std::to_string(LineAt(side.document, tree.rootOffset()));
    // Without a root there is no node to ask for its tag, so this test has to come before the call
    // of Node.
    if (tree.root() == kNoNode) return side.name + ":" + line + ": not AUTOSAR: the document element is ignored";
    const std::string_view tag = tree.Tag(tree.Node(tree.root()));
    if (tag == "AUTOSAR") return std::nullopt;
    return side.name + ":" + line + ": not AUTOSAR: the document element is " + std::string(tag);
}

void WriteFile(ResultOutput& out, std::string_view element, const std::string& name) {
    out.Raw("  <");
    out.Raw(element);
    out.Attribute("file", name);
    if (const std::optional<std::string> lastChange = LastChange(name)) out.Attribute("last-change", *lastChange);
    out.Raw("/>\n");
}

void WriteHeader(ResultOutput& out, const ComparedFile& master, const ComparedFile& modified,
                 const CompareOptions& options) {
    out.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RESULT>\n");
    WriteFile(out, "MASTER-FILE", master.name);
    WriteFile(out, "MODIFIED-FILE", modified.name);
    out.Raw("  <CONFIGURATION>\n    <USE-UUID>");
    out.Raw(options.difference.useUuid ? "1" : "0");
    out.Raw("</USE-UUID>\n    <ELEMENT-FILTER>");
    std::string filter;
    // The blank goes before each rule but the first: the rules DESC and @UUID become "DESC @UUID".
    for (const std::string& rule : options.ignoredTags) filter += (filter.empty() ? "" : " ") + rule;
    out.Text(filter.empty() ? "none" : filter);
    out.Raw("</ELEMENT-FILTER>\n    <FILTER-EQUAL-ELEMENTS>");
    out.Raw(EqualModeName(options.difference.equal));
    out.Raw("</FILTER-EQUAL-ELEMENTS>\n  </CONFIGURATION>\n");
}

}  // namespace

// No default label, so a compiler can warn when a mode is added and not handled; kContext leaves
// the switch for the return at the end, which also covers a value outside the enumeration.
const char* EqualModeName(EqualMode mode) {
    switch (mode) {
    case EqualMode::kAll: return "all";
    case EqualMode::kNone: return "none";
    case EqualMode::kContext: break;
    }
    return "context";
}

CompareReport CompareFiles(const std::string& masterFile, const std::string& modifiedFile,
                           const CompareOptions& options, const ResultOutput::Sink& sink) {
    ComparedFiles files;
    return CompareFiles(masterFile, modifiedFile, options, sink, files);
}

CompareReport CompareFiles(const std::string& masterFile, const std::string& modifiedFile,
                           const CompareOptions& options, const ResultOutput::Sink& sink, ComparedFiles& files) {
    ComparedFile& master = files.master;
    master.name = masterFile;
    ComparedFile& modified = files.modified;
    modified.name = modifiedFile;
    // The master on a thread of its own (or, when none is to be had, when
    // it is waited for), the modified file here; the clock is this
    // thread's, and the wait for the master counts to the parse.
    std::future<std::optional<std::string>> masterLoad =
        std::async(std::launch::async | std::launch::deferred, [&] { return Load(master, options, nullptr); });
    const std::optional<std::string> modifiedFailure = Load(modified, options, options.phases);
    PhaseScope phase(options.phases, "parse");
    const std::optional<std::string> masterFailure = masterLoad.get();
    // When both files fail, the master's message is the one reported, whichever load ended first.
    if (masterFailure) return {CompareOutcome::kFailed, *masterFailure};
    if (modifiedFailure) return {CompareOutcome::kFailed, *modifiedFailure};
    // Has to come before the hashes are compared and the children matched, since until now each
    // tree's tags belong to a table of its own.
    modified.tree->AdoptTags(master.tags);
    phase.Next("match");
    ResultOutput out([&sink, &options](std::string_view block) {
        // Opened inside the match phase, so that the time spent in sink is booked as write.
        const PhaseScope write(options.phases, "write");
        return sink(block);
    });
    WriteHeader(out, master, modified, options);
    CompareReport report;
    std::optional<std::string> notAutosar = NotAutosar(master);
    if (!notAutosar) notAutosar = NotAutosar(modified);
    if (notAutosar) {
        out.Raw("  <NO_AUTOSAR/>\n");
        report = {CompareOutcome::kFailed, *notAutosar};
    } else if (master.tree->Node(master.tree->root()).hash == modified.tree->Node(modified.tree->root()).hash) {
        out.Raw("  <NO_CHANGES/>\n");
        WriteEqual(*modified.tree, options.difference, out);
        report = {CompareOutcome::kEqual, {}};
    } else {
        // Only the outcome is set, because WriteChanged fills the counts in place; assigning a
        // whole new report after it would lose them.
        report.outcome = CompareOutcome::kDifferent;
        WriteChanged(*master.tree, *modified.tree, options.difference, out, &report.counts);
    }
    out.Raw("</RESULT>\n");
    // A failed Flush overrides the outcome found above, even the not-AUTOSAR message.
    if (!out.Flush()) return {CompareOutcome::kFailed, "the result cannot be written"};
    return report;
}

}  // namespace tessel::compare
