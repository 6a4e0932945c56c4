/*
 * Builds a file name from the element count, reuses a file already there and otherwise runs the
 * Python generator through the shell; a failed run or rename comes back as an empty string.
 */
#include "generated_results.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tessel::bench {

std::string GeneratedResult(long elements) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("tessel-bench-" + std::to_string(elements) + "-seed1.xml");
    if (fs::exists(path)) return path.string();
    // Written aside and renamed, so that an interrupted run leaves no half file.
    const fs::path partial = path.string() + ".partial";
    const std::string command = "python3 \"" TESSEL_SOURCE_DIR "/tools/make_result.py\" " +
                                std::to_string(elements) + " --seed 1 -o \"" + partial.string() + "\" 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    // With an error code the rename reports failure by value instead of throwing, so it can become
    // the empty result.
    std::error_code error;
    fs::rename(partial, path, error);
    return error ? std::string() : path.string();
}

}  // namespace tessel::bench
