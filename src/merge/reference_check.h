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
    // The decision that left the target out.
    std::string cause;
};

// The references of the merged AUTOSAR document (elements of a tag ending
// in REF with a DEST, naming an absolute short-name path) to elements of
// one of the merged files that it does not have, in the order of the
// document, with the decision on the comparison's result below top that
// left the element out. A reference to what neither file has (an element of
// another file of the model) is none of the merge's. An empty list when the
// document is not well-formed.
std::vector<DanglingReference> DanglingReferences(std::string_view document, const DiffResultItem& top);

}  // namespace tessel::merge
