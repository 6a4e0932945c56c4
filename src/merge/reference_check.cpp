#include "merge/reference_check.h"

#include <unordered_map>
#include <unordered_set>

#include "compare/hashing.h"
#include "compare/xml_scanner.h"
#include "tree/node_merge_result.h"

namespace tessel::merge {
namespace {

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct Reference {
    std::size_t offset;
    std::string tag;
    std::string target;
};

// The short-name paths of a document and its references, in one scan.
class ReferenceScan final : public compare::ScanHandler {
public:
    void StartElement(std::string_view name, std::span<const compare::ScanAttribute> attributes,
                      std::size_t offset) override {
        Frame frame{path_.size(), offset, LocalName(name), false, {}};
        for (const compare::ScanAttribute& attribute : attributes)
            if (LocalName(attribute.name) == "DEST") frame.dest = true;
        frames_.push_back(std::move(frame));
    }

    void Text(compare::ScanText text) override { frames_.back().text.append(text.text); }

    void EndElement() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        path_.resize(frame.pathLength);
        if (frame.tag == "SHORT-NAME" && !frames_.empty()) {
            // Names its parent: the elements after it stand below the name.
            path_ += '/';
            path_ += Trimmed(frame.text);
            paths.insert(compare::HashText(path_));
            return;
        }
        const std::string_view target = Trimmed(frame.text);
        if (frame.dest && frame.tag.ends_with("REF") && target.starts_with('/'))
            references.push_back({frame.offset, std::string(frame.tag), std::string(target)});
    }

    std::unordered_set<std::uint64_t> paths;
    std::vector<Reference> references;

private:
    struct Frame {
        std::size_t pathLength;
        std::size_t offset;
        std::string_view tag;
        bool dest;
        std::string text;
    };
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

// The elements of one side only, by their short-name paths.
std::unordered_map<std::string, const DiffResultItem*> OneSided(const DiffResultItem& top) {
    std::unordered_map<std::string, const DiffResultItem*> found;
    std::vector<std::pair<const DiffResultItem*, std::string>> stack{{&top, ""}};
    while (!stack.empty()) {
        auto [item, path] = std::move(stack.back());
        stack.pop_back();
        if (item->hasShortName() && !item->shortName().empty()) path += "/" + std::string(item->shortName());
        if ((item->kind() == ADDED || item->kind() == REMOVED) && item->hasShortName()) found.emplace(path, item);
        for (const DiffResultItemPtr& child : item->children()) stack.emplace_back(child.get(), path);
    }
    return found;
}

std::string Cause(const std::unordered_map<std::string, const DiffResultItem*>& oneSided, const std::string& target) {
    const auto found = oneSided.find(target);
    if (found == oneSided.end()) return "no decision: neither file has it";
    const DiffResultItem& item = *found->second;
    MergeObjectState state = KeepWorkspaceObject;
    if (ZNodeMergeResult* object = MergeResultOf(item)) object->GetObjectState(&state);
    return std::string("the ") + StateWord(state) + " of the " + (item.kind() == ADDED ? "added " : "removed ") +
           std::string(item.tag()) + " " + item.xpath();
}

}  // namespace

std::vector<DanglingReference> DanglingReferences(std::string_view document, const DiffResultItem& top) {
    ReferenceScan scan;
    if (compare::ScanXml(document, scan)) return {};
    std::vector<DanglingReference> dangling;
    std::unordered_map<std::string, const DiffResultItem*> oneSided;
    std::size_t line = 1;
    std::size_t counted = 0;
    for (Reference& reference : scan.references) {
        if (scan.paths.contains(compare::HashText(reference.target))) continue;
        if (dangling.empty()) oneSided = OneSided(top);
        // References come in the order of the document: lines are counted on.
        for (; counted < reference.offset; ++counted)
            if (document[counted] == '\n') ++line;
        std::string cause = Cause(oneSided, reference.target);
        dangling.push_back({line, std::move(reference.tag), std::move(reference.target), std::move(cause)});
    }
    return dangling;
}

}  // namespace tessel::merge
