// The references of a merged file whose targets it does not have: a kept
// port whose interface was overwritten away, an overwritten reference to an
// element whose addition was kept out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compare/autosar_tree.h"
#include "result/diff_result_item.h"

namespace tessel::merge {

struct DanglingReference {
    std::size_t line = 0;
    std::string tag;
    std::string target;
    // The decision that left the target out.
    std::string cause;
};

// The elements of one file that the decisions on the comparison's result
// below top leave out of the merged file, by their short-name paths: only
// they can be missing from the merge of both.
class LeftOutElements {
public:
    explicit LeftOutElements(const DiffResultItem& top);

    bool empty() const { return byPath_.empty(); }
    // The element of the path, or null.
    const DiffResultItem* Find(const std::string& path) const;
    // Whether path may be one of them: false for most other paths at the
    // cost of a look at its end, true for all of them.
    bool MayContain(std::string_view path) const;

private:
    static std::size_t FilterBit(std::string_view path);

    std::unordered_map<std::string, const DiffResultItem*> byPath_;
    // A bit for each path's length and last bytes.
    std::vector<bool> filter_;
};

// Whether a reference of the tree (an element of a tag ending in REF with a
// DEST, naming an absolute short-name path) names a left-out element: when
// neither file's does, the merged file has no dangling reference.
bool NamesAny(const compare::AutosarTree& tree, const LeftOutElements& leftOut);

// The references of the merged AUTOSAR document to left-out elements that
// it does not have (under another tag), in the order of the document, each
// with the decision that left its target out. A reference to what neither
// file has (an element of another file of the model) is none of the
// merge's. An empty list when the document is not well-formed.
std::vector<DanglingReference> DanglingReferences(std::string_view document, const LeftOutElements& leftOut);

}  // namespace tessel::merge
