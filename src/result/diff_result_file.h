#pragma once

#include <memory>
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
    // xml::Document::Read for a file in another encoding); null until set.
    // Shared with the items loaded from it, whose texts may point into it.
    std::shared_ptr<const std::string> content;
};

}  // namespace tessel
