/*
 * Turns a tree of merge decisions into indented text and puts such text back onto a comparison's
 * result. DecisionText walks the tree parent first; ReadDecisions parses and checks the text
 * alone, and ApplyDecisions then matches its lines against the result items. ReadDecisions has to
 * succeed first, because ApplyDecisions relies on a non-empty list whose depth grows by at most
 * one from line to line. Both stop at the first error, and ApplyDecisions sets states only after
 * its checks have passed.
 */
#include "merge/decision_file.h"

#include <deque>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "tree/node_merge_result.h"

namespace tessel::merge {
namespace {

// Used in both directions, by StateName to write and by StateNamed to read, so a state added here
// is written and accepted alike; the message in ReadDecisions repeats the names and has to follow.
constexpr std::pair<MergeObjectState, std::string_view> kStateNames[] = {
    {KeepWorkspaceObject, "keep"},
    {OverwriteWorkspaceObject, "overwrite"},
    {MergeWorkspaceObject, "merge"},
    {MergeWorkspaceObjectImport, "merge-import"},
    {MergeWorksapceObjectLoaded, "merge-loaded"},
};

std::string_view StateName(MergeObjectState state) {
    for (const auto& [value, name] : kStateNames)
        if (value == state) return name;
    return "?";
}

std::optional<MergeObjectState> StateNamed(std::string_view name) {
    for (const auto& [value, text] : kStateNames)
        if (text == name) return value;
    return std::nullopt;
}

std::string TextOf(INodeMergeResult& object, HRESULT (STDMETHODCALLTYPE INodeMergeResult::*get)(BSTR*)) {
    Bstr text;
    (object.*get)(text.Put());
    return text.Utf8();
}

// The next field of a line up to a blank; the rest of the line after it.
std::string_view Field(std::string_view& rest) {
    // With a rest of "keep T  /p", three calls give keep, T and an empty name, and leave /p: two
    // blanks in a row mean an empty field, not one separator. Without a blank, the field is
    // everything and rest becomes empty.
    const std::size_t blank = rest.find(' ');
    const std::string_view field = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return field;
}

// The children of one item, found by type and path, each once.
class ChildIndex {
public:
    explicit ChildIndex(const DiffResultItem& parent) {
        for (const DiffResultItemPtr& child : parent.children())
            byKey_[Key(child->tag(), child->xpath())].push_back(child.get());
    }
    const DiffResultItem* Take(std::string_view type, std::string_view path) {
        const auto found = byKey_.find(Key(type, path));
        if (found == byKey_.end() || found->second.empty()) return nullptr;
        const DiffResultItem* item = found->second.front();
        // Taking from the front uses up items of equal type and path in result order, so a second
        // identical line gets the second item and a line too many gets null.
        found->second.pop_front();
        return item;
    }

private:
    static std::string Key(std::string_view type, std::string_view path) {
        std::string key(type);
        key += '\n';
        key += path;
        return key;
    }
    std::unordered_map<std::string, std::deque<const DiffResultItem*>> byKey_;
};

std::string Named(const DiffResultItem& item) { return std::string(item.tag()) + " " + item.xpath(); }

}  // namespace

std::string DecisionText(INodeMergeResult& root) {
    std::ostringstream out;
    std::vector<std::pair<ComPtr<INodeMergeResult>, int>> stack;
    stack.emplace_back(ComPtr<INodeMergeResult>(&root), 0);
    while (!stack.empty()) {
        auto [node, depth] = std::move(stack.back());
        stack.pop_back();
        MergeObjectState state{};
        node->GetObjectState(&state);
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << StateName(state) << " "
            << TextOf(*node.Get(), &INodeMergeResult::GetObjectType) << " "
            << TextOf(*node.Get(), &INodeMergeResult::GetObjectName) << " "
            << TextOf(*node.Get(), &INodeMergeResult::GetObjectPath) << "\n";
        LONG count = 0;
        node->GetChildCount(&count);
        // Pushed last to first, so that the first child is popped next and its whole subtree is
        // written before its siblings; a count of 3 pushes 2, 1, 0.
        for (LONG i = count; i-- > 0;) {
            ComPtr<INodeMergeResult> child;
            if (node->GetObjectChildren(i, child.Put()) == S_OK) stack.emplace_back(std::move(child), depth + 1);
        }
    }
    return out.str();
}

bool ReadDecisions(std::string_view text, std::vector<DecisionLine>& lines, DecisionError& error) {
    lines.clear();
    std::size_t number = 0;
    while (!text.empty()) {
        // Empty lines count too, so that an error names the line's place in the file.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view rest = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (rest.ends_with('\r')) rest.remove_suffix(1);
        if (rest.empty()) continue;
        DecisionLine line;
        line.line = number;
        const std::size_t indent = rest.find_first_not_of(' ');
        // A line of blanks only fails here, unlike an empty one; an indent of 4 gives depth 2, an
        // indent of 3 is an error.
        if (indent == std::string_view::npos || indent % 2 != 0) {
            error = {number, "an indent of two blanks a level, then a decision"};
            return false;
        }
        line.depth = indent / 2;
        // The first line has to be at depth 0; after a line at depth 2, depths 0 to 3 are allowed.
        const std::size_t deepest = lines.empty() ? 0 : lines.back().depth + 1;
        if (line.depth > deepest) {
            error = {number, "more than one level below the line before"};
            return false;
        }
        rest.remove_prefix(indent);
        const std::string_view state = Field(rest);
        const std::optional<MergeObjectState> value = StateNamed(state);
        if (!value) {
            error = {number, "\"" + std::string(state) +
                                 "\" is no decision: keep, overwrite, merge, merge-import or merge-loaded"};
            return false;
        }
        line.state = *value;
        line.type = Field(rest);
        if (line.type.empty()) {
            error = {number, "no type after the decision"};
            return false;
        }
        Field(rest);  // the short name, which the path names too
        // Everything left, so a path may contain blanks.
        line.path = rest;
        lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        error = {number, "no decisions"};
        return false;
    }
    return true;
}

bool ApplyDecisions(const std::vector<DecisionLine>& lines, const DiffResultItem& top, DecisionError& error) {
    const DecisionLine& first = lines.front();
    if (first.depth != 0 || first.type != top.tag() || first.path != top.xpath()) {
        error = {first.line, "the comparison's top object is " + Named(top)};
        return false;
    }
    // The item of each line; lines are matched below the line of their parent.
    std::vector<std::pair<const DiffResultItem*, MergeObjectState>> decided{{&top, first.state}};
    std::unordered_map<const DiffResultItem*, std::size_t> lineOf{{&top, first.line}};
    // One entry for each level of the current branch, the top at index 0. A line at depth 1 after
    // one at depth 2 shrinks the three entries to one, which leaves the top's index at the back to
    // search.
    std::vector<std::pair<const DiffResultItem*, ChildIndex>> open;
    open.emplace_back(&top, ChildIndex(top));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const DecisionLine& line = lines[i];
        if (line.depth == 0) {
            error = {line.line, "a second top object"};
            return false;
        }
        while (open.size() > line.depth) open.pop_back();
        const DiffResultItem* item = open.back().second.Take(line.type, line.path);
        if (item == nullptr) {
            error = {line.line, "the comparison has no " + line.type + " " + line.path + " here"};
            return false;
        }
        decided.emplace_back(item, line.state);
        lineOf.emplace(item, line.line);
        open.emplace_back(item, ChildIndex(*item));
    }
    // Every object that has a decision to make has a line.
    std::vector<const DiffResultItem*> stack{&top};
    while (!stack.empty()) {
        const DiffResultItem* item = stack.back();
        stack.pop_back();
        for (const DiffResultItemPtr& child : item->children()) {
            // An equal item may go without a line, and nothing below it is looked at.
            if (child->kind() == EQUAL) continue;
            if (!lineOf.contains(child.get())) {
                error = {lineOf.at(item), "no line for " + Named(*child) + " below this one"};
                return false;
            }
            stack.push_back(child.get());
        }
    }
    // Nothing has been set up to here, which is what keeps a failed call without effect; states go
    // in line order, a parent's before its children's.
    for (const auto& [item, state] : decided)
        if (ZNodeMergeResult* object = MergeResultOf(*item)) object->SetState(state);
    return true;
}

}  // namespace tessel::merge
