#include "tree/path_index.h"

#include <algorithm>

namespace tessel {

PathIndex::PathIndex() : slots_{{nullptr, nullptr, kRoot, 0}}, table_(16, kRoot) {}

std::size_t PathIndex::Hash(Entry parent, std::string_view segment) {
    return std::hash<std::string_view>{}(segment) * 31 + parent;
}

void PathIndex::Reserve(std::size_t count) {
    // Everything that may fail comes before the index changes.
    std::size_t size = table_.size();
    while (size < (slots_.size() + count) * 2) size *= 2;
    slots_.reserve(slots_.size() + count);
    if (size > table_.size()) Rehash(size);
}

void PathIndex::Rehash(std::size_t size) {
    std::vector<Entry> table(size, kRoot);
    const std::size_t mask = table.size() - 1;
    for (Entry entry = 1; entry < slots_.size(); ++entry) {
        std::size_t place = Hash(slots_[entry].parent, slots_[entry].Segment()) & mask;
        while (table[place] != kRoot) place = (place + 1) & mask;
        table[place] = entry;
    }
    table_.swap(table);
}

PathIndex::Entry PathIndex::Lookup(Entry parent, std::string_view segment, std::size_t& place) const {
    const std::size_t mask = table_.size() - 1;
    for (place = Hash(parent, segment) & mask; table_[place] != kRoot; place = (place + 1) & mask) {
        const Slot& slot = slots_[table_[place]];
        if (slot.parent == parent && slot.Segment() == segment) return table_[place];
    }
    return kRoot;
}

PathIndex::Entry PathIndex::Segment(Entry parent, std::string_view segment) {
    // Everything that may fail comes before an entry is linked in; the
    // table doubles once it is half full.
    if ((slots_.size() + 1) * 2 > table_.size()) Rehash(table_.size() * 2);
    std::size_t place = 0;
    if (const Entry found = Lookup(parent, segment, place); found != kRoot) return found;
    slots_.push_back({segment.data(), nullptr, parent, static_cast<std::uint32_t>(segment.size())});
    table_[place] = static_cast<Entry>(slots_.size() - 1);
    return table_[place];
}

PathIndex::Entry PathIndex::Child(Entry parent, std::string_view name) {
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
    path.remove_prefix(1);
    Entry entry = kRoot;
    if (!path.empty()) {
        while (true) {
            const std::size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            std::size_t place = 0;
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
    std::vector<std::pair<std::string, DiffTreeNode*>> entries;
    for (Entry entry = 0; entry < slots_.size(); ++entry)
        if (slots_[entry].node != nullptr) entries.emplace_back(Written(entry), slots_[entry].node);
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace tessel
