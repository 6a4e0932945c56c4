// The pairing of the children of two matched elements by AUTOSAR identity:
// by tag and UUID first when asked, then by tag and short-name, by tag and
// definition reference, by tag and the key child the pairing rules name, or
// by tag alone; among children with the same key, equal subtrees first and
// the rest in document order. The elements of an ordered list pair by
// position instead, when their tags agree. Children are found through
// sorted keys, never by comparing siblings pairwise.
#pragma once

#include <cstdint>
#include <vector>

#include "compare/autosar_tree.h"

namespace tessel::compare {

// One child in the order of the output: both sides, or one of them (kNoNode
// for the other).
struct ChildPair {
    std::uint32_t master = kNoNode;
    std::uint32_t modified = kNoNode;
};

class ChildMatcher {
public:
    ChildMatcher(const AutosarTree& master, const AutosarTree& modified, bool useUuid)
        : master_(master), modified_(modified), useUuid_(useUuid) {}

    // The children of the two elements, paired, in the order of the modified
    // file, each removed one behind the master sibling it followed. Valid
    // until the next call.
    const std::vector<ChildPair>& Match(std::uint32_t masterNode, std::uint32_t modifiedNode);

private:
    struct Entry {
        std::uint64_t key;
        std::uint64_t hash;
        std::uint32_t position;
    };

    void PairByPosition();
    void Pass(bool byUuid);
    void PairFrom(std::vector<Entry>& entries, bool withHash, bool byUuid);

    const AutosarTree& master_;
    const AutosarTree& modified_;
    bool useUuid_;
    std::vector<std::uint32_t> masterChildren_;
    std::vector<std::uint32_t> modifiedChildren_;
    std::vector<std::uint32_t> partnerOfMaster_;
    std::vector<std::uint32_t> partnerOfModified_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> cursors_;
    std::vector<std::pair<std::uint64_t, ChildPair>> ordered_;
    std::vector<ChildPair> pairs_;
};

}  // namespace tessel::compare
