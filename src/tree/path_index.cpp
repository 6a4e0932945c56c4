#include "tree/path_index.h"

#include <algorithm>

namespace tessel {

PathIndex::PathIndex() : slots_{{kRoot, {}, nullptr}} {}

PathIndex::Entry PathIndex::Segment(Entry parent, std::string_view segment) {
    const auto [found, added] = children_.try_emplace(Key{parent, segment}, static_cast<Entry>(slots_.size()));
    if (added) {
        try {
            slots_.push_back({parent, segment, nullptr});
        } catch (...) {
            children_.erase(found);
            throw;
        }
    }
    return found->second;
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
            const auto found = children_.find(Key{entry, path.substr(0, slash)});
            if (found == children_.end()) return nullptr;
            entry = found->second;
            if (slash == std::string_view::npos) break;
            path.remove_prefix(slash + 1);
        }
    }
    return slots_[entry].node;
}

std::string PathIndex::Written(Entry entry) const {
    std::vector<std::string_view> segments;
    for (; entry != kRoot; entry = slots_[entry].parent) segments.push_back(slots_[entry].segment);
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
