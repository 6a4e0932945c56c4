// The references of a merged file whose targets it does not have: a kept
// port whose interface was overwritten away, an overwritten reference to an
// element whose addition was kept out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "result/diff_result_item.h"

namespace tessel::merge {

struct DanglingReference {
    std::size_t line = 0;
    std::string tag;
    std::string target;
    // The decision that took the target away, or why there is none.
    std::string cause;
};

// The references of the AUTOSAR document (elements of a tag ending in REF
// with a DEST, naming an absolute short-name path) to paths it does not
// have, in the order of the document; their causes are read from the
// decisions on the comparison's result below top. An empty list when the
// document is not well-formed.
std::vector<DanglingReference> DanglingReferences(std::string_view document, const DiffResultItem& top);

}  // namespace tessel::merge
