// An AUTOSAR document as the comparison sees it: a compact tree of elements,
// attributes and the text pieces of mixed content, with interned tags and
// texts that point into the document or into one arena of resolved texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compare/pairing_rules.h"
#include "compare/xml_scanner.h"

namespace tessel::compare {

inline constexpr std::uint32_t kNoNode = 0xFFFFFFFF;

// Tags shared by the two trees of one comparison, so that equal tags are
// equal numbers. Not to be used by two threads at once.
class TagTable {
public:
    std::uint32_t Intern(std::string_view tag);
    std::string_view Tag(std::uint32_t id) const { return tags_[id]; }
    std::size_t size() const { return tags_.size(); }

private:
    std::deque<std::string> tags_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
};

// A text of a tree: an offset into its document, or, with kArenaBit, into
// the tree's arena.
struct TextRef {
    static constexpr std::uint32_t kArenaBit = 0x80000000;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

enum class NodeKind : std::uint8_t { kElement, kAttribute, kText };

struct TreeNode {
    std::uint32_t tag = 0;
    std::uint32_t firstChild = kNoNode;
    std::uint32_t nextSibling = kNoNode;
    TextRef value;          // the text of a leaf element or the value of an attribute
    TextRef shortName;
    // The text of the DEFINITION-REF child; with hasKey instead, of the
    // child that the pairing rules name for its tag (one field for both, as
    // the reference wins and a node is small).
    TextRef definitionRef;
    TextRef uuid;
    // Equal subtrees have equal hashes, whatever the order of their
    // children, but for the elements of an ordered list.
    std::uint64_t hash = 0;
    NodeKind kind = NodeKind::kElement;
    bool hasValue = false;
    bool hasShortName = false;
    bool hasDefinitionRef = false;
    bool hasKey = false;  // never with hasDefinitionRef
    bool hasUuid = false;
    // Its element children pair by position, and their order counts.
    bool ordered = false;
};

// Where a node's bytes stand in its document: of an element its start
// tag's "<", its content between the tags and its end after the end tag; of
// an attribute its name, its value inside the quotes and its end after them.
struct NodeSpan {
    std::uint32_t start = 0;
    std::uint32_t contentStart = 0;
    std::uint32_t contentEnd = 0;
    std::uint32_t end = 0;
};

// How texts and elements count for the comparison.
struct TreeOptions {
    bool numeric = false;
    // As IgnoreRules::Add takes them.
    std::vector<std::string> ignoredTags;
    PairingRules pairing = PairingRules::Autosar();
    // Whether the tree keeps the span of every element and attribute.
    bool spans = false;
};

class AutosarTree {
public:
    // document must outlive the tree.
    AutosarTree(std::string_view document, TagTable& tags) : document_(document), tags_(&tags) {}

    // Reads the whole document; the error when it is not well-formed.
    std::optional<ScanError> Read(const TreeOptions& options);

    // Takes its tags' numbers from tags from now on, so that it compares
    // with the trees read with that table: two trees read at once, each
    // with a table of its own, then share one. Hashes stay as they are.
    void AdoptTags(TagTable& tags);

    std::uint32_t root() const { return root_; }
    // Where the document element starts in the document.
    std::size_t rootOffset() const { return rootOffset_; }
    const TreeNode& Node(std::uint32_t index) const { return nodes_[index]; }
    // Nodes are numbered from 0 to NodeCount() - 1.
    std::uint32_t NodeCount() const { return static_cast<std::uint32_t>(nodes_.size()); }
    std::string_view Text(TextRef text) const;
    std::string_view Tag(const TreeNode& node) const { return tags_->Tag(node.tag); }
    std::string_view TagName(std::uint32_t tag) const { return tags_->Tag(tag); }
    std::string_view document() const { return document_; }
    // Only of a tree read with TreeOptions::spans; a text piece's is empty.
    const NodeSpan& Span(std::uint32_t index) const { return spans_[index]; }

private:
    friend class TreeBuilder;

    std::string_view document_;
    TagTable* tags_;
    std::vector<TreeNode> nodes_;
    std::vector<NodeSpan> spans_;
    std::string arena_;
    std::uint32_t root_ = kNoNode;
    std::size_t rootOffset_ = 0;
};

// The hash of a leaf text as the options compare it: numbers by their
// value when numeric.
std::uint64_t HashValue(std::string_view text, bool numeric);

}  // namespace tessel::compare
