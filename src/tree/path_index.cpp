/*
 * Finds tree nodes by slash-separated paths. Child adds an entry for each segment without looking
 * for an equal one, and Register ties a node to an entry; the first Find or Entries then has Index
 * merge equal paths and build the hash table. Slots point into the caller's text, which must
 * outlive the index.
 */
#include "tree/path_index.h"

#include <algorithm>

namespace tessel {

// The root takes the first slot, so no added entry has the number kRoot, which can therefore also
// mean an empty place or a miss.
PathIndex::PathIndex() : slots_{{nullptr, nullptr, kRoot, 0}} {}

std::size_t PathIndex::Hash(Entry parent, std::string_view segment) {
    return std::hash<std::string_view>{}(segment) * 31 + parent;
}

void PathIndex::Reserve(std::size_t count) { slots_.reserve(slots_.size() + count); }

void PathIndex::Index() const {
    if (Indexed()) return;
    // Everything that may fail comes before an entry changes.
    std::size_t size = 16;
    while (size < slots_.size() * 2) size *= 2;
    // The size is a power of two, as Lookup's mask needs, and at least twice the slots, so probing
    // always meets an empty place: 20 slots give 64.
    std::vector<Entry> table(size, kRoot);
    // For each entry, the first entry of its path.
    std::vector<Entry> first(slots_.size(), kRoot);
    table_.swap(table);
    for (Entry entry = 1; entry < slots_.size(); ++entry) {
        Slot& slot = slots_[entry];
        // A parent comes before its children: it is its path's first entry by now.
        slot.parent = first[slot.parent];
        std::size_t place = 0;
        // Say entry 1 is "a", entry 2 a second "a" and entry 3 "b" below entry 2. Entry 2 finds 1
        // and passes its node up if 1 has none; entry 3 then gets 1 as its parent.
        const Entry earlier = Lookup(slot.parent, slot.Segment(), place);
        if (earlier == kRoot) {
            table_[place] = entry;
            first[entry] = entry;
            continue;
        }
        first[entry] = earlier;
        if (slots_[earlier].node == nullptr) slots_[earlier].node = slot.node;
        slot.node = nullptr;
    }
}

// Needs the table Index builds. On a miss, place is the free position where the segment belongs.
PathIndex::Entry PathIndex::Lookup(Entry parent, std::string_view segment, std::size_t& place) const {
    const std::size_t mask = table_.size() - 1;
    for (place = Hash(parent, segment) & mask; table_[place] != kRoot; place = (place + 1) & mask) {
        const Slot& slot = slots_[table_[place]];
        if (slot.parent == parent && slot.Segment() == segment) return table_[place];
    }
    return kRoot;
}

PathIndex::Entry PathIndex::Segment(Entry parent, std::string_view segment) {
    slots_.push_back({segment.data(), nullptr, parent, static_cast<std::uint32_t>(segment.size())});
    return static_cast<Entry>(slots_.size() - 1);
}

PathIndex::Entry PathIndex::Child(Entry parent, std::string_view name) {
    // "a/b" adds "a" below parent and "b" below that, and answers the entry of "b".
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/')) {
        parent = Segment(parent, name.substr(0, slash));
        name.remove_prefix(slash + 1);
    }
    return Segment(parent, name);
}

void PathIndex::Register(Entry entry, DiffTreeNode& node) {
    if (slots_[entry].node == nullptr) slots_[entry].node = &node;
}

DiffTreeNode* PathIndex::Find(std::string_view path) const {
    // Every path written by the index starts with "/"; "/" alone is the root.
    if (!path.starts_with('/')) return nullptr;
    Index();
    path.remove_prefix(1);
    Entry entry = kRoot;
    if (!path.empty()) {
        while (true) {
            const std::size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            std::size_t place = 0;
            // A trailing slash asks for an empty last segment, so "/a/" is not the same path as
            // "/a".
            entry = Lookup(entry, segment, place);
            if (entry == kRoot) return nullptr;
            if (slash == std::string_view::npos) break;
            path.remove_prefix(slash + 1);
        }
    }
    return slots_[entry].node;
}

std::string PathIndex::Written(Entry entry) const {
    std::vector<std::string_view> segments;
    // The climb yields the last segment first, hence the reversed loop below.
    for (; entry != kRoot; entry = slots_[entry].parent) segments.push_back(slots_[entry].Segment());
    if (segments.empty()) return "/";
    std::string path;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        path += '/';
        path += *it;
    }
    return path;
}

std::vector<std::pair<std::string, DiffTreeNode*>> PathIndex::Entries() const {
    Index();
    std::vector<std::pair<std::string, DiffTreeNode*>> entries;
    for (Entry entry = 0; entry < slots_.size(); ++entry)
        if (slots_[entry].node != nullptr) entries.emplace_back(Written(entry), slots_[entry].node);
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace tessel
