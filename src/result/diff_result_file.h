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
    // The validated document's text in UTF-8: the file's own text (see
    // xml::Document::TakeText for a file in another encoding).
    std::string content;
};

}  // namespace tessel
