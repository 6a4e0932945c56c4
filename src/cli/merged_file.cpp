/*
 * Writes the merge of two compared files piece by piece as the merge produces it. The outcome and
 * the stream's state together decide whether the result counts as written; otherwise it carries a
 * message, and the merge's counts are filled in directly.
 */
#include "cli/merged_file.h"

#include <filesystem>
#include <fstream>

namespace tessel::cli {

MergedFile WriteMergedFile(const std::string& output, const compare::ComparedFiles& files,
                           const DiffSettings& settings, const DiffResultItem& top) {
    MergedFile result;
    const compare::CompareOptions options = CompareOptionsOf(settings);
    // Opened with the first piece, so that a merge that fails before leaves
    // no file behind.
    const std::filesystem::path path(std::u8string(output.begin(), output.end()));
    std::ofstream file;
    const merge::MergeOutcome outcome =
        merge::MergeDocuments(files, options.difference, top, [&](std::string_view piece) {
            if (!file.is_open()) file.open(path, std::ios::binary | std::ios::trunc);
            file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            // Hands the stream's state back to the merge after each piece, false once a write or
            // the opening has failed.
            return static_cast<bool>(file);
        }, result.counts);
    if (outcome == merge::MergeOutcome::kUnfollowed) {
        result.message = "the comparison's result does not follow its files";
        return result;
    }
    // Closing flushes what is still buffered, so an error that late shows in the test of file
    // below.
    if (file.is_open()) file.close();
    if (outcome != merge::MergeOutcome::kWritten || !file) {
        result.message = output + ": cannot be written";
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace tessel::cli
