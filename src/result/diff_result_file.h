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
    // The validated document serialised back to XML by the parser.
    std::string content;
};

}  // namespace tessel
