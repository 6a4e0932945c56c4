#include "compare/autosar_tree.h"

#include <cstring>
#include <functional>
#include <unordered_set>

#include "compare/hashing.h"
#include "compare/numeric_value.h"

namespace tessel::compare {
namespace {

bool IsWhitespace(std::string_view text) {
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

std::uint64_t HashValue(std::string_view text, bool numeric) {
    if (numeric) {
        if (const std::optional<NumericValue> number = ReadNumber(text)) {
            const double value = number->AsDouble();
            std::uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return Mix(bits ^ 0x6E756D62657273ULL);
        }
    }
    return HashText(text);
}

std::uint32_t TagTable::Intern(std::string_view tag) {
    const auto found = ids_.find(tag);
    if (found != ids_.end()) return found->second;
    const auto id = static_cast<std::uint32_t>(tags_.size());
    tags_.emplace_back(tag);
    ids_.emplace(tags_.back(), id);
    return id;
}

std::string_view AutosarTree::Text(TextRef text) const {
    if ((text.offset & TextRef::kArenaBit) != 0)
        return std::string_view(arena_).substr(text.offset & ~TextRef::kArenaBit, text.length);
    return document_.substr(text.offset, text.length);
}

// Builds the tree from the scanner's events with a stack of open elements.
class TreeBuilder final : public ScanHandler {
public:
    TreeBuilder(AutosarTree& tree, const TreeOptions& options)
        : tree_(tree), options_(options),
          shortNameTag_(tree.tags_.Intern("SHORT-NAME")),
          definitionRefTag_(tree.tags_.Intern("DEFINITION-REF")),
          textTag_(tree.tags_.Intern("#text")) {
        for (const std::string& tag : options.ignoredTags) ignored_.insert(tree.tags_.Intern(tag));
    }

    void StartElement(std::string_view name, std::span<const ScanAttribute> attributes, std::size_t offset) override {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return;
        }
        const std::uint32_t tag = tree_.tags_.Intern(LocalName(name));
        if (ignored_.contains(tag)) {
            skipDepth_ = 1;
            return;
        }
        const bool root = open_.empty();
        if (!root) {
            Frame& parent = open_.back();
            FlushMixedText(parent);
            parent.hasElementChild = true;
        } else {
            tree_.rootOffset_ = offset;
        }
        const std::uint32_t index = NewNode(NodeKind::kElement, tag);
        if (options_.spans) tree_.spans_[index].start = static_cast<std::uint32_t>(offset);
        Frame frame;
        frame.node = index;
        open_.push_back(frame);
        for (const ScanAttribute& attribute : attributes) {
            // Namespace declarations and where the schema is carry nothing.
            if (attribute.name == "xmlns" || attribute.name.starts_with("xmlns:")) continue;
            const std::string_view attributeName = LocalName(attribute.name);
            if (root && (attributeName == "schemaLocation" || attributeName == "noNamespaceSchemaLocation")) continue;
            const TextRef value = Keep(attribute.value);
            const std::uint32_t child = NewNode(NodeKind::kAttribute, tree_.tags_.Intern(attributeName));
            if (options_.spans) tree_.spans_[child] = AttributeSpan(attribute);
            TreeNode& node = tree_.nodes_[child];
            node.hasValue = true;
            node.value = value;
            node.hash = Mix(Mix(node.tag + 0x61747472ULL) ^ HashValue(attribute.value.text, options_.numeric));
            if (attributeName == "UUID") {
                tree_.nodes_[index].hasUuid = true;
                tree_.nodes_[index].uuid = value;
            }
            Link(open_.back(), child);
        }
    }

    void Text(ScanText text) override {
        if (skipDepth_ > 0) return;
        Frame& frame = open_.back();
        // Between elements, whitespace is layout.
        if (frame.hasElementChild && IsWhitespace(text.text)) return;
        frame.text = Keep(text);
        frame.hasText = true;
    }

    void ElementSpan(std::size_t contentStart, std::size_t contentEnd, std::size_t end) override {
        if (skipDepth_ > 0 || !options_.spans) return;
        NodeSpan& span = tree_.spans_[open_.back().node];
        span.contentStart = static_cast<std::uint32_t>(contentStart);
        span.contentEnd = static_cast<std::uint32_t>(contentEnd);
        span.end = static_cast<std::uint32_t>(end);
    }

    void EndElement() override {
        if (skipDepth_ > 0) {
            --skipDepth_;
            return;
        }
        Frame frame = open_.back();
        open_.pop_back();
        if (frame.hasElementChild) {
            FlushMixedText(frame);
        } else {
            tree_.nodes_[frame.node].hasValue = true;
            // An empty element laid out over lines has no text.
            const bool layout = frame.hasText && IsWhitespace(tree_.Text(frame.text)) &&
                                tree_.Text(frame.text).find('\n') != std::string_view::npos;
            if (frame.hasText && !layout) tree_.nodes_[frame.node].value = frame.text;
        }
        TreeNode& node = tree_.nodes_[frame.node];
        std::uint64_t hash = Mix(node.tag + 0x656C656DULL) ^ Mix(frame.childHashes + 0x6B696473ULL);
        if (node.hasValue) hash ^= Mix(HashValue(tree_.Text(node.value), options_.numeric) + 0x76616C75ULL);
        if (node.hasShortName) hash ^= Mix(HashText(tree_.Text(node.shortName)) + 0x6E616D65ULL);
        node.hash = Mix(hash);
        if (open_.empty()) {
            tree_.root_ = frame.node;
            return;
        }
        Frame& parent = open_.back();
        TreeNode& parentNode = tree_.nodes_[parent.node];
        // SHORT-NAME names its parent and is no child of its own; it is the
        // newest node, so it goes again.
        if (node.tag == shortNameTag_ && node.hasValue && node.firstChild == kNoNode) {
            parentNode.hasShortName = true;
            parentNode.shortName = node.value;
            tree_.nodes_.pop_back();
            if (options_.spans) tree_.spans_.pop_back();
            return;
        }
        if (node.tag == definitionRefTag_ && node.hasValue) {
            parentNode.hasDefinitionRef = true;
            parentNode.definitionRef = node.value;
        }
        Link(parent, frame.node);
    }

private:
    struct Frame {
        std::uint32_t node = kNoNode;
        std::uint32_t lastChild = kNoNode;
        std::uint64_t childHashes = 0;
        bool hasElementChild = false;
        bool hasText = false;
        TextRef text;
    };

    std::uint32_t NewNode(NodeKind kind, std::uint32_t tag) {
        const auto index = static_cast<std::uint32_t>(tree_.nodes_.size());
        TreeNode& node = tree_.nodes_.emplace_back();
        node.kind = kind;
        node.tag = tag;
        if (options_.spans) tree_.spans_.emplace_back();
        return index;
    }

    NodeSpan AttributeSpan(const ScanAttribute& attribute) const {
        const auto start = static_cast<std::uint32_t>(attribute.name.data() - tree_.document_.data());
        const auto end = static_cast<std::uint32_t>(attribute.end);
        // The value stands between the quotes, whatever it resolved to.
        const std::size_t open = tree_.document_.find_first_of("\"'", start + attribute.name.size());
        return {start, static_cast<std::uint32_t>(open + 1), end - 1, end};
    }

    void Link(Frame& parent, std::uint32_t child) {
        if (parent.lastChild == kNoNode) tree_.nodes_[parent.node].firstChild = child;
        else tree_.nodes_[parent.lastChild].nextSibling = child;
        parent.lastChild = child;
        // A sum: the order of the children does not change the hash.
        parent.childHashes += Mix(tree_.nodes_[child].hash);
    }

    TextRef Keep(ScanText text) {
        const auto length = static_cast<std::uint32_t>(text.text.size());
        if (text.stable) return {static_cast<std::uint32_t>(text.text.data() - tree_.document_.data()), length};
        const auto offset = static_cast<std::uint32_t>(tree_.arena_.size());
        tree_.arena_.append(text.text);
        return {offset | TextRef::kArenaBit, length};
    }

    // Text that stands between the child elements of mixed content is a
    // piece of its own, in its place.
    void FlushMixedText(Frame& frame) {
        if (!frame.hasText) return;
        frame.hasText = false;
        const std::string_view text = tree_.Text(frame.text);
        if (IsWhitespace(text)) return;
        const std::uint32_t piece = NewNode(NodeKind::kText, textTag_);
        TreeNode& node = tree_.nodes_[piece];
        node.hasValue = true;
        node.value = frame.text;
        node.hash = Mix(Mix(textTag_ + 0x74657874ULL) ^ HashValue(text, options_.numeric));
        Link(frame, piece);
    }

    AutosarTree& tree_;
    const TreeOptions& options_;
    std::uint32_t shortNameTag_;
    std::uint32_t definitionRefTag_;
    std::uint32_t textTag_;
    std::unordered_set<std::uint32_t> ignored_;
    std::vector<Frame> open_;
    std::size_t skipDepth_ = 0;
};

std::optional<ScanError> AutosarTree::Read(const TreeOptions& options) {
    // Texts are kept as 31-bit offsets.
    if (document_.size() >= TextRef::kArenaBit) return ScanError{1, "a file of 2 GB or more, too large to compare"};
    TreeBuilder builder(*this, options);
    return ScanXml(document_, builder);
}

}  // namespace tessel::compare
