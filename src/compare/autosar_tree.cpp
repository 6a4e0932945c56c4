#include "compare/autosar_tree.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "compare/hashing.h"
#include "compare/ignore_rules.h"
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
        if (const std::optional<std::string> number = CanonicalNumber(text))
            return Mix(HashText(*number) ^ 0x6E756D62657273ULL);
    }
    return HashText(text);
}

std::uint32_t TagTable::Intern(std::string_view tag) {
    const auto found = ids_.find(tag);
    if (found != ids_.end()) return found->second;
    // The id is the position the tag is about to take in tags_, which is what lets Tag look it up
    // by index.
    const auto id = static_cast<std::uint32_t>(tags_.size());
    tags_.emplace_back(tag);
    // The key views the string stored in tags_, not the caller's text. A deque does not move its
    // elements when it grows at the end, so the view stays valid.
    ids_.emplace(tags_.back(), id);
    return id;
}

void AutosarTree::AdoptTags(TagTable& tags) {
    std::vector<std::uint32_t> ids(tags_->size());
    for (std::uint32_t id = 0; id < ids.size(); ++id) ids[id] = tags.Intern(tags_->Tag(id));
    for (TreeNode& node : nodes_) node.tag = ids[node.tag];
    tags_ = &tags;
}

std::string_view AutosarTree::Text(TextRef text) const {
    // The top bit picks the buffer and the rest is the offset: 0x80000005 with length 3 gives
    // bytes 5 to 7 of the arena. Such a view lasts only until the arena next grows.
    if ((text.offset & TextRef::kArenaBit) != 0)
        return std::string_view(arena_).substr(text.offset & ~TextRef::kArenaBit, text.length);
    return document_.substr(text.offset, text.length);
}

// Builds the tree from the scanner's events with a stack of open elements.
class TreeBuilder final : public ScanHandler {
public:
    TreeBuilder(AutosarTree& tree, const TreeOptions& options)
        : tree_(tree), options_(options),
          shortNameTag_(tree.tags_->Intern("SHORT-NAME")),
          definitionRefTag_(tree.tags_->Intern("DEFINITION-REF")),
          textTag_(tree.tags_->Intern("#text")) {
        for (const std::string& rule : options.ignoredTags) ignoreRules_.Add(rule);
        for (const std::string& tag : ignoreRules_.tags) ignored_.insert(tree.tags_->Intern(tag));
        for (const std::string& name : ignoreRules_.attributes) ignoredAttributes_.insert(tree.tags_->Intern(name));
        for (const OrderedList& list : options.pairing.orderedLists) {
            const std::uint32_t tag = tree.tags_->Intern(list.tag);
            const std::uint32_t parent = list.parent.empty() ? kNoNode : tree.tags_->Intern(list.parent);
            if (orderedIn_.size() <= tag) orderedIn_.resize(tag + 1);
            orderedIn_[tag].push_back(parent);
        }
        for (const PairingKey& key : options.pairing.keys) {
            const std::uint32_t tag = tree.tags_->Intern(key.tag);
            const std::uint32_t child = tree.tags_->Intern(key.child);
            if (keyChild_.size() <= tag) keyChild_.resize(tag + 1, kNoNode);
            keyChild_[tag] = child;
        }
    }

    void StartElement(std::string_view name, std::span<const ScanAttribute> attributes, std::size_t offset) override {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return;
        }
        const std::uint32_t tag = tree_.tags_->Intern(LocalName(name));
        if (ignored_.contains(tag)) {
            skipDepth_ = 1;
            return;
        }
        const bool root = open_.empty();
        std::uint32_t parentTag = kNoNode;
        if (!root) {
            Frame& parent = open_.back();
            FlushMixedText(parent);
            parent.hasElementChild = true;
            parentTag = tree_.nodes_[parent.node].tag;
        } else {
            tree_.rootOffset_ = offset;
        }
        const std::uint32_t index = NewNode(NodeKind::kElement, tag);
        if (options_.spans) tree_.spans_[index].start = static_cast<std::uint32_t>(offset);
        Frame frame;
        frame.node = index;
        frame.ordered = Ordered(tag, parentTag);
        tree_.nodes_[index].ordered = frame.ordered;
        open_.push_back(frame);
        for (const ScanAttribute& attribute : attributes) {
            // Namespace declarations carry nothing; where the schema is, on
            // the root, tells the AUTOSAR release and counts.
            if (attribute.name == "xmlns" || attribute.name.starts_with("xmlns:")) continue;
            const std::string_view attributeName = LocalName(attribute.name);
            const std::uint32_t attributeTag = tree_.tags_->Intern(attributeName);
            if (ignoredAttributes_.contains(attributeTag)) continue;
            const TextRef value = Keep(attribute.value);
            const std::uint32_t child = NewNode(NodeKind::kAttribute, attributeTag);
            if (options_.spans) tree_.spans_[child] = AttributeSpan(attribute);
            TreeNode& node = tree_.nodes_[child];
            node.hasValue = true;
            node.value = value;
            node.hash =
                Mix(Mix(TagHash(node.tag) + 0x61747472ULL) ^ HashValue(attribute.value.text, Numeric(node.tag)));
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
        std::uint64_t hash =
            Mix(TagHash(node.tag) + 0x656C656DULL) ^ Mix(frame.childHashes + frame.orderedHashes + 0x6B696473ULL);
        if (node.hasValue) hash ^= Mix(HashValue(tree_.Text(node.value), Numeric(node.tag)) + 0x76616C75ULL);
        if (node.hasShortName) hash ^= Mix(HashText(tree_.Text(node.shortName)) + 0x6E616D65ULL);
        node.hash = Mix(hash);
        if (open_.empty()) {
            tree_.root_ = frame.node;
            return;
        }
        // An element at an ignored path goes with all of its content, which
        // are the newest nodes.
        if (AtIgnoredPath(node)) {
            tree_.nodes_.resize(frame.node);
            if (options_.spans) tree_.spans_.resize(frame.node);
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
            parentNode.hasKey = false;
            parentNode.definitionRef = node.value;
        } else if (node.hasValue && !parentNode.hasKey && !parentNode.hasDefinitionRef &&
                   parentNode.tag < keyChild_.size() && keyChild_[parentNode.tag] == node.tag) {
            parentNode.hasKey = true;
            parentNode.definitionRef = node.value;
        }
        Link(parent, frame.node);
    }

private:
    struct Frame {
        std::uint32_t node = kNoNode;
        std::uint32_t lastChild = kNoNode;
        std::uint64_t childHashes = 0;
        // Of the element children of an ordered list, in their order.
        std::uint64_t orderedHashes = 0;
        bool ordered = false;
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
        const TreeNode& node = tree_.nodes_[child];
        // A sum: the order of the children does not change the hash, but
        // in an ordered list, that of its elements does.
        if (parent.ordered && node.kind != NodeKind::kAttribute)
            parent.orderedHashes = Mix(parent.orderedHashes + Mix(node.hash) + 0x6F72646572ULL);
        else
            parent.childHashes += Mix(node.hash);
    }

    // Whether the element that just ended, its ancestors open, stands at an
    // ignored path; the short-names of the ancestors are those read before it.
    bool AtIgnoredPath(const TreeNode& node) const {
        const auto matches = [this](const PathStep& step, const TreeNode& at) {
            if (tree_.tags_->Tag(at.tag) != step.tag) return false;
            return !step.hasShortName || (at.hasShortName && tree_.Text(at.shortName) == step.shortName);
        };
        for (const std::vector<PathStep>& path : ignoreRules_.paths) {
            if (path.size() != open_.size() + 1 || !matches(path.back(), node)) continue;
            bool all = true;
            for (std::size_t i = 0; all && i < open_.size(); ++i) all = matches(path[i], tree_.nodes_[open_[i].node]);
            if (all) return true;
        }
        return false;
    }

    bool Ordered(std::uint32_t tag, std::uint32_t parentTag) const {
        if (tag >= orderedIn_.size()) return false;
        const std::vector<std::uint32_t>& parents = orderedIn_[tag];
        return std::any_of(parents.begin(), parents.end(),
                           [parentTag](std::uint32_t parent) { return parent == kNoNode || parent == parentTag; });
    }

    // A tag's part of a hash: of its name, not of its number, so that trees
    // with tag tables of their own hash alike.
    std::uint64_t TagHash(std::uint32_t tag) {
        if (tag >= tagHashes_.size()) tagHashes_.resize(tag + 1, 0);
        if (tagHashes_[tag] == 0) tagHashes_[tag] = HashText(tree_.tags_->Tag(tag));
        return tagHashes_[tag];
    }

    // Whether the texts of this tag compare as numbers: versions never do.
    bool Numeric(std::uint32_t tag) {
        if (!options_.numeric) return false;
        if (tag >= versionTag_.size()) versionTag_.resize(tag + 1, -1);
        if (versionTag_[tag] < 0) versionTag_[tag] = IsVersionTag(tree_.tags_->Tag(tag)) ? 1 : 0;
        return versionTag_[tag] == 0;
    }

    TextRef Keep(ScanText text) {
        const auto length = static_cast<std::uint32_t>(text.text.size());
        // The offset is a pointer difference, so stable text must lie inside document_. Other text
        // is copied to the arena.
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
        node.hash = Mix(Mix(TagHash(textTag_) + 0x74657874ULL) ^ HashValue(text, Numeric(textTag_)));
        Link(frame, piece);
    }

    AutosarTree& tree_;
    const TreeOptions& options_;
    std::uint32_t shortNameTag_;
    std::uint32_t definitionRefTag_;
    std::uint32_t textTag_;
    IgnoreRules ignoreRules_;
    std::unordered_set<std::uint32_t> ignored_;
    std::unordered_set<std::uint32_t> ignoredAttributes_;
    // By tag, none for a tag beyond the end: of an ordered list the parent
    // tags it must stand in, kNoNode for any; of a keyed element its key
    // child's tag.
    std::vector<std::vector<std::uint32_t>> orderedIn_;
    std::vector<std::uint32_t> keyChild_;
    std::vector<signed char> versionTag_;
    std::vector<std::uint64_t> tagHashes_;
    std::vector<Frame> open_;
    std::size_t skipDepth_ = 0;
};

std::optional<ScanError> AutosarTree::Read(const TreeOptions& options) {
    // Texts are kept as 31-bit offsets.
    if (document_.size() >= TextRef::kArenaBit) return ScanError{1, "a file of 2 GB or more, too large to compare"};
    // Room for more nodes than AUTOSAR files hold (one in 60 bytes or so),
    // so that the array is not moved while it grows: room never used is
    // never touched and takes no memory, a move takes both arrays at once.
    nodes_.reserve(document_.size() / 40 + 16);
    TreeBuilder builder(*this, options);
    return ScanXml(document_, builder);
}

}  // namespace tessel::compare
