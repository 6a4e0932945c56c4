// The short-name paths of a build ("/Pkg/If1"), each to the outermost node
// that has it. Kept as a tree of segments: a path is an entry below its
// parent path's entry, found by that entry and its last name, so that no
// path is ever written out or compared whole while the nodes are built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessel {

class DiffTreeNode;

class PathIndex {
public:
    using Entry = std::uint32_t;
    // The entry of "/".
    static constexpr Entry kRoot = 0;

    PathIndex();

    // The entry of parent's path with name appended; each piece of name
    // between slashes is one segment, so the path reads as the written one.
    // The names point into texts that outlive the index (the items').
    Entry Child(Entry parent, std::string_view name);
    // The node at the entry's path, unless one was registered there first.
    void Register(Entry entry, DiffTreeNode& node);

    // The node registered at a written path, or null.
    DiffTreeNode* Find(std::string_view path) const;
    // Every path with its node, ordered by the written path.
    std::vector<std::pair<std::string, DiffTreeNode*>> Entries() const;

private:
    struct Key {
        Entry parent;
        std::string_view segment;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::string_view>{}(key.segment) * 31 + key.parent;
        }
    };
    struct Slot {
        Entry parent;
        std::string_view segment;
        DiffTreeNode* node;
    };

    Entry Segment(Entry parent, std::string_view segment);
    std::string Written(Entry entry) const;

    std::vector<Slot> slots_;
    std::unordered_map<Key, Entry, KeyHash> children_;
};

}  // namespace tessel
