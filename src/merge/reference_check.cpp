/*
 * Finds references in a merged document whose targets the merge decisions left out.
 * LeftOutElements walks the result tree once and indexes the left-out elements by short-name path,
 * with a bit filter in front of the map. NamesAny asks that index about the references of a parsed
 * tree, and DanglingReferences asks it about the merged text, which ReferenceScan reads in a
 * single pass. Both use the filter first and let Find settle a hit, since the filter can say yes
 * to a path that is not in the map.
 */
#include "merge/reference_check.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "compare/hashing.h"
#include "compare/xml_scanner.h"
#include "merge/decided_side.h"

namespace tessel::merge {
namespace {

// Cuts at the last colon, so "x:SHORT-NAME" and "SHORT-NAME" compare equal; a name without a colon
// comes back whole.
std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Text of nothing but white space gives an empty view, so the subtraction below never runs on
// npos.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An element of a tag ending in REF with a DEST names another by its path.
bool IsReference(std::string_view tag, bool dest) { return dest && tag.ends_with("REF"); }

struct Reference {
    std::size_t offset;
    std::string tag;
    std::string target;
};

// Which of the candidate paths a document has, and its references to them,
// in one scan.
class ReferenceScan final : public compare::ScanHandler {
public:
    // Keeps a reference to candidates, which must outlive the scan.
    explicit ReferenceScan(const LeftOutElements& candidates) : candidates_(candidates) {}

    void StartElement(std::string_view name, std::span<const compare::ScanAttribute> attributes,
                      std::size_t offset) override {
        // The path length at the start tag is what EndElement cuts back to, so whatever names are
        // added inside the element vanish with it.
        Frame frame{path_.size(), offset, LocalName(name), false, false, {}};
        for (const compare::ScanAttribute& attribute : attributes)
            if (LocalName(attribute.name) == "DEST") frame.dest = true;
        // Only a name and a reference are read for their text.
        frame.read = frame.tag == "SHORT-NAME" || IsReference(frame.tag, frame.dest);
        frames_.push_back(std::move(frame));
    }

    // Appends, so text that arrives in several pieces is joined before EndElement trims it.
    void Text(compare::ScanText text) override {
        if (frames_.back().read) frames_.back().text.append(text.text);
    }

    void EndElement() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        // With the path at "/A", a child element stores length 2; its SHORT-NAME B makes the path
        // "/A/B", and the child's own end cuts it back to "/A".
        path_.resize(frame.pathLength);
        if (frame.tag == "SHORT-NAME" && !frames_.empty()) {
            // Names its parent: the elements after it stand below the name.
            path_ += '/';
            path_ += Trimmed(frame.text);
            // The filter keeps the set small. A path let in by a false hit does no harm, as
            // DanglingReferences still asks Find before it reports a target.
            if (candidates_.MayContain(path_)) present.insert(path_);
            return;
        }
        // Only absolute targets can match, because the index holds paths that begin with a slash.
        // Whether the target is present is not decided here: it may stand later in the document.
        const std::string_view target = Trimmed(frame.text);
        if (frame.read && frame.dest && target.starts_with('/') && candidates_.MayContain(target))
            references.push_back({frame.offset, std::string(frame.tag), std::string(target)});
    }

    // The candidates the document has all the same (under another tag).
    std::unordered_set<std::string> present;
    std::vector<Reference> references;

private:
    // What an open element needs until its end tag; frames_ holds one per open element, innermost
    // last.
    struct Frame {
        std::size_t pathLength;
        std::size_t offset;
        std::string_view tag;
        bool dest;
        bool read;
        std::string text;
    };
    const LeftOutElements& candidates_;
    std::vector<Frame> frames_;
    std::string path_;
};

const char* StateWord(MergeObjectState state) {
    switch (state) {
    case KeepWorkspaceObject: return "keep";
    case OverwriteWorkspaceObject: return "overwrite";
    default: break;
    }
    return "mixed decision";
}

// Whatever is not ADDED is worded as removed, which fits because LeftOutElements stores only items
// of these two kinds.
std::string Cause(const DiffResultItem& item) {
    return std::string("the ") + StateWord(StateOf(item)) + " of the " + (item.kind() == ADDED ? "added " : "removed ") +
           std::string(item.tag()) + " " + item.xpath();
}

}  // namespace

// Walks with an explicit stack instead of recursion, each entry carrying its parent's path. An
// item without a short name passes that path on unchanged, so its named descendants still get the
// path a reference would use.
LeftOutElements::LeftOutElements(const DiffResultItem& top) : filter_(std::size_t{1} << 20) {
    std::vector<std::pair<const DiffResultItem*, std::string>> stack{{&top, ""}};
    while (!stack.empty()) {
        auto [item, path] = std::move(stack.back());
        stack.pop_back();
        if (item->hasShortName() && !item->shortName().empty()) path += "/" + std::string(item->shortName());
        const bool added = item->kind() == ADDED;
        // An added element is looked for on the modified side and a removed one on the master
        // side; it is left out when the decisions do not have it present there.
        if ((added || item->kind() == REMOVED) && item->hasShortName() &&
            !Present(*item, added ? Side::kModified : Side::kMaster)) {
            filter_[FilterBit(path)] = true;
            // When two items share a path, emplace keeps the first one reached. Only the item's
            // address is stored, so the result tree must outlive this index.
            byPath_.emplace(path, item);
        }
        for (const DiffResultItemPtr& child : item->children()) stack.emplace_back(child.get(), path);
    }
}

// Hashes the last eight bytes and the length, as sibling paths mostly differ at the end. For
// "/Pkg/Port1" that is "kg/Port1" with length 10; a shorter path leaves the remaining bytes zero.
// The mask must match the filter's size of 2^20 bits.
std::size_t LeftOutElements::FilterBit(std::string_view path) {
    std::uint64_t tail = 0;
    const std::size_t length = std::min<std::size_t>(path.size(), sizeof tail);
    std::memcpy(&tail, path.data() + path.size() - length, length);
    return compare::Mix(tail ^ (std::uint64_t{path.size()} << 56)) & ((std::size_t{1} << 20) - 1);
}

bool LeftOutElements::MayContain(std::string_view path) const { return filter_[FilterBit(path)]; }

const DiffResultItem* LeftOutElements::Find(const std::string& path) const {
    const auto found = byPath_.find(path);
    return found == byPath_.end() ? nullptr : found->second;
}

bool NamesAny(const compare::AutosarTree& tree, const LeftOutElements& leftOut) {
    if (leftOut.empty() || tree.root() == compare::kNoNode) return false;
    // What each tag is, told by its number: the walk compares no texts.
    enum : std::uint8_t { kUnknown, kOther, kReference, kDest };
    std::vector<std::uint8_t> kinds;
    const auto kindOf = [&](const compare::TreeNode& node) {
        // kUnknown is zero and fills the new slots, so each tag's name is looked up and classified
        // once, at its first use. Growing comes before the reference into the vector is taken,
        // since it may move the elements.
        if (node.tag >= kinds.size()) kinds.resize(node.tag + 1, kUnknown);
        std::uint8_t& kind = kinds[node.tag];
        if (kind == kUnknown) {
            const std::string_view tag = tree.TagName(node.tag);
            // DEST is passed as true because this classifies the tag alone; the loop over the
            // children checks for the attribute itself.
            kind = tag == "DEST" ? kDest : IsReference(tag, true) ? kReference : kOther;
        }
        return kind;
    };
    // In the order the nodes were made, which is the order of the file.
    for (std::uint32_t index = 0; index < tree.NodeCount(); ++index) {
        const compare::TreeNode& node = tree.Node(index);
        if (node.kind != compare::NodeKind::kElement || !node.hasValue || kindOf(node) != kReference) continue;
        bool dest = false;
        for (std::uint32_t child = node.firstChild; child != compare::kNoNode && !dest;
             child = tree.Node(child).nextSibling)
            dest = tree.Node(child).kind == compare::NodeKind::kAttribute && kindOf(tree.Node(child)) == kDest;
        if (!dest) continue;
        const std::string_view target = Trimmed(tree.Text(node.value));
        // The cheap filter test comes first, so that a string is built for Find only on a probable
        // hit.
        if (leftOut.MayContain(target) && leftOut.Find(std::string(target)) != nullptr) return true;
    }
    return false;
}

std::vector<DanglingReference> DanglingReferences(std::string_view document, const LeftOutElements& leftOut) {
    if (leftOut.empty()) return {};
    ReferenceScan scan(leftOut);
    if (compare::ScanXml(document, scan)) return {};
    std::vector<DanglingReference> dangling;
    std::size_t line = 1;
    std::size_t counted = 0;
    for (Reference& reference : scan.references) {
        // This needs the finished scan: an element that comes after the reference to it counts as
        // present too.
        if (scan.present.contains(reference.target)) continue;
        const DiffResultItem* item = leftOut.Find(reference.target);
        if (item == nullptr) continue;
        // References come in the order of the document: lines are counted on.
        for (; counted < reference.offset; ++counted)
            if (document[counted] == '\n') ++line;
        // The strings are moved out of the scan, so the target must have been looked up before
        // this.
        dangling.push_back({line, std::move(reference.tag), std::move(reference.target), Cause(*item)});
    }
    return dangling;
}

}  // namespace tessel::merge
