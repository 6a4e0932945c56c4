// The short-name paths of a build ("/Pkg/If1"), each to the outermost node
// that has it. Kept as a tree of segments: a path is an entry below its
// parent path's entry, found by that entry and its last name, so that no
// path is ever written out or compared whole while the nodes are built.
// The entries are only listed while the nodes are built, and the table
// that finds them is made when a path is first looked for: a build that no
// rule looks a path up for spends nothing on finding them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

    // Room for the paths of count items, so that a build lists them without
    // growing: an item has at most one path of its own, but for the slashes
    // in its short name.
    void Reserve(std::size_t count);
    // The entry of parent's path with name appended; each piece of name
    // between slashes is one segment, so the path reads as the written one.
    // The names point into texts that outlive the index (the items'). Child
    // and Register list the paths of a build, before any is looked for.
    Entry Child(Entry parent, std::string_view name);
    // The node at the entry's path, unless one was registered there first.
    void Register(Entry entry, DiffTreeNode& node);

    // The node registered at a written path, or null. The first look makes
    // the table: it may throw std::bad_alloc.
    DiffTreeNode* Find(std::string_view path) const;
    // Every path with its node, ordered by the written path.
    std::vector<std::pair<std::string, DiffTreeNode*>> Entries() const;

private:
    // 24 bytes: the segment as its bytes and length, and no hash, which the
    // rare growth of the table computes again.
    struct Slot {
        const char* segment;
        DiffTreeNode* node;
        Entry parent;
        std::uint32_t length;

        std::string_view Segment() const { return {segment, length}; }
    };

    static std::size_t Hash(Entry parent, std::string_view segment);
    // The entry of segment below parent, kRoot for none; place is where
    // the search ended, the free place for such an entry when there is none.
    Entry Lookup(Entry parent, std::string_view segment, std::size_t& place) const;
    // A new entry of segment below parent.
    Entry Segment(Entry parent, std::string_view segment);
    // Makes the table, once: an entry listed again for a path listed before
    // becomes that one, which takes its node when it has none (the first
    // registration wins, as the list is in the order of the registrations).
    void Index() const;
    bool Indexed() const { return !table_.empty(); }
    std::string Written(Entry entry) const;

    mutable std::vector<Slot> slots_;
    // Open addressing over the entries, a power of two long; kRoot (never
    // anyone's child) marks a free place; empty until made. One array
    // instead of a node per path keeps a build of a million paths from
    // allocating a million times.
    mutable std::vector<Entry> table_;
};

}  // namespace tessel
