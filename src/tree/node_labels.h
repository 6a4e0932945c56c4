// The labels of a tree's nodes that are not their items' own: the names that
// naming rules give tags, and the labels that nodes keep of their own (group
// rows, labels set from outside). A node whose labels read as its item's
// texts make them keeps nothing; a renamed one keeps the number of its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessel {

class DiffTreeNode;

class NodeLabels {
public:
    // The number of name, added when it is new; nothing once there are
    // kMostNames: a node then keeps its labels of its own.
    std::optional<std::uint8_t> NameNumber(std::string_view name);
    std::string_view Name(std::uint8_t number) const { return names_[number]; }
    // The record (or the two records, source side first; support/text_record.h)
    // that node keeps, or null.
    const char* Kept(const DiffTreeNode& node) const;
    void Keep(const DiffTreeNode& node, const char* records) { kept_.insert_or_assign(&node, records); }

private:
    static constexpr std::size_t kMostNames = 255;
    std::vector<std::string> names_;
    std::unordered_map<const DiffTreeNode*, const char*> kept_;
};

}  // namespace tessel
