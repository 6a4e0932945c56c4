#include "cli/merged_file.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace tessel::cli {

MergedFile WriteMergedFile(const std::string& output, const compare::ComparedFiles& files,
                           const DiffSettings& settings, const DiffResultItem& top) {
    MergedFile result;
    const compare::CompareOptions options = CompareOptionsOf(settings);
    std::optional<merge::MergedDocument> merged = merge::MergeDocuments(files, options.difference, top, result.message);
    if (!merged) return result;
    result.counts = merged->counts;
    const std::filesystem::path path(std::u8string(output.begin(), output.end()));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(merged->text.data(), static_cast<std::streamsize>(merged->text.size()));
    file.close();
    if (!file) {
        result.message = output + ": cannot be written";
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace tessel::cli
