#pragma once

#include <string>

namespace tessel {

// The header texts of a loaded result file; all empty until set.
struct DiffResultFile {
    std::string masterFile;
    std::string modifiedFile;
    std::string useUuid;
    std::string elementFilter;
    std::string filterEqualElements;
    // The validated document's text: natively the file's own, in UTF-8; on
    // Windows as the parser serialises it.
    std::string content;
};

}  // namespace tessel
