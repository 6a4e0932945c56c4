#include "cli/commands/merged_file.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "compare/input_file.h"

namespace tessel::cli {

MergedFile WriteMergedFile(const std::string& output, std::unique_ptr<compare::ComparedFiles> files,
                           const DiffSettings& settings, const DiffResultItem& top, PhaseClock* phases) {
    PhaseScope phase(phases, "merge");
    MergedFile result;
    const compare::CompareOptions options = CompareOptionsOf(settings);
    // Opened with the first piece, so that a merge that fails before leaves
    // no file behind.
    const std::filesystem::path path(std::u8string(output.begin(), output.end()));
    std::ofstream file;
    const merge::MergeOutcome outcome =
        merge::MergeDocuments(*files, options.difference, top, [&](std::string_view piece) {
            if (!file.is_open()) file.open(path, std::ios::binary | std::ios::trunc);
            file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(file);
        }, result.counts);
    if (outcome == merge::MergeOutcome::kUnfollowed) {
        result.message = "the comparison's result does not follow its files";
        return result;
    }
    if (file.is_open()) file.close();
    if (outcome != merge::MergeOutcome::kWritten || !file) {
        result.message = output + ": cannot be written";
        return result;
    }
    result.written = true;
    phase.Next("references");
    // The merged file is read again only when a reference of either file
    // names what the decisions left out; the two files make room for it.
    const merge::LeftOutElements leftOut(top);
    const bool named = merge::NamesAny(*files->master.tree, leftOut) || merge::NamesAny(*files->modified.tree, leftOut);
    files.reset();
    if (!named) return result;
    std::string text;
    if (!compare::ReadInputFile(output, text)) result.dangling = merge::DanglingReferences(text, leftOut);
    return result;
}

std::string DanglingText(const std::string& output, const MergedFile& merged) {
    std::string text;
    for (const merge::DanglingReference& reference : merged.dangling) {
        text += output + ":" + std::to_string(reference.line) + ": " + reference.tag + " names " + reference.target +
                ", which it does not have: " + reference.cause + "\n";
    }
    return text;
}

}  // namespace tessel::cli
