/*
 * Reads a whole file in chunks of 64 KB, with no limit on its size.
 */
#include "platform/system/process.h"

namespace tessel {

std::optional<std::string> ReadWholeFile(const std::string& fileName) {
    std::FILE* file = OpenForReading(fileName);
    if (file == nullptr) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, read);
    // fread returns 0 both at the end and on an error; only ferror, asked before closing, tells a
    // partial read from a complete one.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace tessel
