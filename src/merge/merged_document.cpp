/*
 * Builds the merged file as the master's text plus a list of edits, so what no edit touches stays
 * as written. MergeDocuments passes the master on unchanged when there is nothing to merge;
 * otherwise Merger::Run works through a stack of matched pairs, and Pair turns the decisions on
 * each into edits. The children are matched here, and the result items are consumed in step with
 * them; if the two sequences disagree, the run ends as kUnfollowed. edits_ holds offsets into the
 * master's document and is written only after Run has succeeded, so a failed run sends nothing to
 * the sink.
 */
#include "merge/merged_document.h"

#include <optional>
#include <vector>

#include "compare/child_matcher.h"
#include "merge/decided_side.h"
#include "merge/text_edits.h"

namespace tessel::merge {
namespace {

using compare::AutosarTree;
using compare::kNoNode;
using compare::NodeKind;
using compare::NodeSpan;
using compare::TreeNode;

// Attributes are passed over; one element or text node below is enough to make it no leaf.
bool IsLeaf(const AutosarTree& tree, std::uint32_t node) {
    for (std::uint32_t child = tree.Node(node).firstChild; child != kNoNode; child = tree.Node(child).nextSibling)
        if (tree.Node(child).kind != NodeKind::kAttribute) return false;
    return true;
}

// The first child element, or kNoNode.
std::uint32_t FirstElement(const AutosarTree& tree, std::uint32_t node) {
    for (std::uint32_t child = tree.Node(node).firstChild; child != kNoNode; child = tree.Node(child).nextSibling)
        if (tree.Node(child).kind == NodeKind::kElement) return child;
    return kNoNode;
}

// The element's name as its start tag writes it, prefix and all.
std::string_view RawName(std::string_view document, const NodeSpan& span) {
    const std::size_t end = document.find_first_of(" \t\r\n/>", span.start + 1);
    return document.substr(span.start + 1, end - span.start - 1);
}

bool SelfClosing(const NodeSpan& span) { return span.contentStart == span.end; }

// What cutting an attribute takes: the blanks before it too.
std::size_t AttributeCutStart(std::string_view document, std::size_t start) {
    // Taking the blanks in front, not those behind, leaves the remaining attributes separated and
    // no gap before the tag's end.
    while (start > 0 && (document[start - 1] == ' ' || document[start - 1] == '\t' || document[start - 1] == '\r' ||
                         document[start - 1] == '\n'))
        --start;
    return start;
}

TextEdit Cut(const AutosarTree& tree, std::uint32_t node) {
    const NodeSpan& span = tree.Span(node);
    const std::string_view document = tree.document();
    const std::size_t start = tree.Node(node).kind == NodeKind::kAttribute ? AttributeCutStart(document, span.start)
                                                                           : LineCutStart(document, span.start);
    return {start, span.end - start, {}};
}

// The edit that makes an element's content text: an empty-element tag
// becomes a start and an end tag.
TextEdit ContentEdit(std::string_view document, const NodeSpan& span, std::string text) {
    if (!SelfClosing(span)) return {span.contentStart, span.contentEnd - span.contentStart, std::move(text)};
    // The last two characters of an empty-element tag are its slash and bracket: for a tag ending
    // at 20, offsets 18 and 19 are replaced and the attributes before them stay. The end tag needs
    // the prefix too, to match the start tag.
    return {span.end - 2, 2, ">" + text + "</" + std::string(RawName(document, span)) + ">"};
}

// A file's step of indent, from its document element's first child element.
std::string_view StepOf(const AutosarTree& tree) {
    const std::uint32_t child = FirstElement(tree, tree.root());
    if (child == kNoNode) return {};
    return IndentStep(tree.document(), tree.Span(tree.root()).start, tree.Span(child).start);
}

class Merger {
public:
    // The initialisers from matcher_ on read master_ and modified_, so these two have to stay
    // declared first. The options and both trees have to outlive the object, which keeps
    // references to them and views into their text.
    Merger(const compare::ComparedFiles& files, const compare::DifferenceOptions& options)
        : master_(*files.master.tree), modified_(*files.modified.tree), options_(options),
          matcher_(master_, modified_, options.useUuid), lineEnd_(LineEnd(master_.document())),
          masterStep_(StepOf(master_)), modifiedStep_(StepOf(modified_)) {}

    // Pairs wait on work_ instead of recursion, so deep nesting costs no call stack. The last
    // child pushed is handled first, so edits_ is not in document order.
    bool Run(const DiffResultItem& top) {
        work_.push_back({master_.root(), modified_.root(), &top});
        while (!work_.empty()) {
            const Work work = work_.back();
            work_.pop_back();
            if (!Pair(work)) return false;
        }
        return true;
    }

    // Gives edits_ away, so it is to be called once, after Run has returned true.
    bool Write(const TextSink& sink) {
        const std::string_view document = master_.document();
        return WriteEdited(document, 0, document.size(), std::move(edits_), sink);
    }
    const MergeCounts& counts() const { return counts_; }

private:
    struct Work {
        std::uint32_t master;
        std::uint32_t modified;
        const DiffResultItem* item;
    };

    // The items below one item, taken in the order the result wrote them.
    class Items {
    public:
        explicit Items(const DiffResultItem& parent) : parent_(parent) {}
        // The tag check is what notices that result and tree are out of step: on a mismatch the
        // cursor stays and null makes the caller give up.
        const DiffResultItem* Next(const AutosarTree& tree, std::uint32_t node) {
            if (next_ == parent_.children().size()) return nullptr;
            const DiffResultItem* item = parent_.children()[next_].get();
            if (item->tag() != tree.Tag(tree.Node(node))) return nullptr;
            ++next_;
            return item;
        }
        const DiffResultItem* Peek() const {
            return next_ < parent_.children().size() ? parent_.children()[next_].get() : nullptr;
        }
        void Skip() { ++next_; }

    private:
        const DiffResultItem& parent_;
        std::size_t next_ = 0;
    };

    void Count(bool modified) { ++(modified ? counts_.fromModified : counts_.fromMaster); }

    bool Pair(const Work& work) {
        const TreeNode& m = master_.Node(work.master);
        const TreeNode& n = modified_.Node(work.modified);
        const DiffResultItem& item = *work.item;
        if (item.kind() != CHANGED) return true;
        const bool overwrite = TakesModified(StateOf(item));
        if (item.hasOldText() || item.hasNewText()) {
            Count(overwrite);
            // Only a plain value on both sides is replaced here, as raw source so that its escapes
            // stay as written. A leaf has no text nodes, so the whole-content edit further down
            // cannot hit the same element again.
            if (overwrite && m.hasValue && n.hasValue && IsLeaf(master_, work.master) &&
                IsLeaf(modified_, work.modified)) {
                const NodeSpan& from = modified_.Span(work.modified);
                edits_.push_back(ContentEdit(
                    master_.document(), master_.Span(work.master),
                    std::string(modified_.document().substr(from.contentStart, from.contentEnd - from.contentStart))));
            }
        }
        Items items(item);
        const bool renamed = m.hasShortName != n.hasShortName ||
                             (m.hasShortName && master_.Text(m.shortName) != modified_.Text(n.shortName));
        // The item for the name comes ahead of the children's; it is consumed here so that Next
        // starts at the first matched child.
        if (renamed && items.Peek() != nullptr && items.Peek()->tag() == "SHORT-NAME") {
            Rename(m, n, *items.Peek());
            items.Skip();
        }
        // Valid through the loop: the children's work waits on the stack.
        const std::vector<compare::ChildPair>& pairs = matcher_.Match(work.master, work.modified);
        // Text between the children has no place of its own: mixed content
        // whose text changed is taken whole.
        if (overwrite && TextChanged(pairs)) {
            // Edits below this element would fall inside the replaced content, so its children do
            // not go on work_.
            Count(true);
            const NodeSpan& from = modified_.Span(work.modified);
            edits_.push_back(ContentEdit(
                master_.document(), master_.Span(work.master),
                std::string(modified_.document().substr(from.contentStart, from.contentEnd - from.contentStart))));
            return true;
        }
        const NodeSpan& span = master_.Span(work.master);
        // Where an added attribute goes: behind the tag name, then behind each master attribute
        // passed. For a tag A at offset 10 it starts at 12.
        std::size_t attributeEnd = span.start + 1 + RawName(master_.document(), span).size();
        std::uint32_t lastElement = kNoNode;
        const std::uint32_t firstElement = FirstElement(master_, work.master);
        std::vector<std::uint32_t> intoEmpty;
        for (const compare::ChildPair& pair : pairs) {
            const bool added = pair.master == kNoNode;
            const AutosarTree& tree = added ? modified_ : master_;
            const std::uint32_t node = added ? pair.modified : pair.master;
            const NodeKind kind = tree.Node(node).kind;
            if (!added && kind == NodeKind::kAttribute) attributeEnd = master_.Span(node).end;
            // Kept or cut, the master's last element passed is the anchor behind which added
            // elements go.
            if (!added && kind == NodeKind::kElement) lastElement = node;
            if (pair.master != kNoNode && pair.modified != kNoNode) {
                const bool differ = master_.Node(pair.master).hash != modified_.Node(pair.modified).hash;
                // With kNone an equal pair has no item, so none may be consumed; in the other
                // modes it uses up its item and needs no edit.
                if (!differ && options_.equal == compare::EqualMode::kNone) continue;
                const DiffResultItem* child = items.Next(tree, node);
                if (child == nullptr) return false;
                if (!differ) continue;
                if (kind == NodeKind::kAttribute) ReplaceAttribute(pair, *child);
                else if (kind == NodeKind::kElement) work_.push_back({pair.master, pair.modified, child});
                continue;
            }
            const DiffResultItem* child = items.Next(tree, node);
            if (child == nullptr || child->kind() != (added ? ADDED : REMOVED)) return false;
            if (kind == NodeKind::kText) continue;
            if (!added) {
                if (!Removed(node, *child)) return false;
                continue;
            }
            // Nothing in it is decided for the modified file, so leaving it out counts as a
            // decision for the master.
            if (!Present(*child, Side::kModified)) {
                Count(false);
                continue;
            }
            Count(true);
            std::optional<std::string> text = Taken(node, *child);
            if (!text) return false;
            if (kind == NodeKind::kAttribute) {
                edits_.push_back({attributeEnd, 0, " " + *text});
            } else if (lastElement != kNoNode) {
                // Siblings added behind the same element share this offset, so they come out in
                // order only if edits at one offset are applied as pushed.
                const std::string_view indent = IndentBefore(master_.document(), master_.Span(lastElement).start);
                edits_.push_back({master_.Span(lastElement).end, 0,
                                  std::string(lineEnd_) + std::string(indent) + Placed(node, *text, indent)});
            } else if (firstElement != kNoNode) {
                const std::size_t start = master_.Span(firstElement).start;
                const std::string_view indent = IndentBefore(master_.document(), start);
                const std::size_t at = LineCutStart(master_.document(), start);
                const std::string placed = Placed(node, *text, indent);
                // If at lies before start, what is between them stays in front of the first
                // element, so the new text brings its break and indent before it; if both are
                // equal, it stands directly before the element and brings them after.
                edits_.push_back(at == start ? TextEdit{at, 0, placed + std::string(lineEnd_) + std::string(indent)}
                                             : TextEdit{at, 0, std::string(lineEnd_) + std::string(indent) + placed});
            } else {
                // Gathered first, since the content of an element without child elements is
                // replaced by one edit; the nodes here and the texts in taken_ share an index.
                intoEmpty.push_back(node);
                taken_.push_back(std::move(*text));
            }
        }
        if (!intoEmpty.empty()) FillEmpty(work, intoEmpty);
        return true;
    }

    bool TextChanged(const std::vector<compare::ChildPair>& pairs) const {
        for (const compare::ChildPair& pair : pairs) {
            const bool text = pair.master != kNoNode ? master_.Node(pair.master).kind == NodeKind::kText
                                                      : modified_.Node(pair.modified).kind == NodeKind::kText;
            if (text && (pair.master == kNoNode || pair.modified == kNoNode ||
                         master_.Node(pair.master).hash != modified_.Node(pair.modified).hash))
                return true;
        }
        return false;
    }

    void Rename(const TreeNode& m, const TreeNode& n, const DiffResultItem& item) {
        const bool overwrite = TakesModified(StateOf(item));
        Count(overwrite);
        // A name resolved from references has no place of its own to change.
        if (!overwrite || !m.hasShortName || !n.hasShortName ||
            (m.shortName.offset & compare::TextRef::kArenaBit) != 0)
            return;
        // Text from the tree goes into markup here, so it is escaped, unlike the raw source copied
        // for values and attributes. With kArenaBit set, the offset is no position in the
        // document, which is why the check above has to come first.
        edits_.push_back({m.shortName.offset, m.shortName.length, EscapeText(modified_.Text(n.shortName))});
    }

    void ReplaceAttribute(const compare::ChildPair& pair, const DiffResultItem& item) {
        const bool overwrite = TakesModified(StateOf(item));
        Count(overwrite);
        if (!overwrite) return;
        const NodeSpan& to = master_.Span(pair.master);
        const NodeSpan& from = modified_.Span(pair.modified);
        // The whole attribute is replaced, name and quotes included, so that the value keeps the
        // quotes it was written for.
        edits_.push_back({to.start, to.end - to.start,
                          std::string(modified_.document().substr(from.start, from.end - from.start))});
    }

    // An element of the master only: it goes, or it stays with what of its
    // content stays.
    bool Removed(std::uint32_t node, const DiffResultItem& item) {
        // Leaving the element out follows the modified file, hence the count. One cut covers the
        // whole subtree, so nothing below is looked at.
        if (!Present(item, Side::kMaster)) {
            Count(true);
            edits_.push_back(Cut(master_, node));
            return true;
        }
        Count(false);
        return Cuts(master_, node, item, Side::kMaster, edits_);
    }

    // The cuts in an element of one side of what below it does not stand in
    // the merged file.
    bool Cuts(const AutosarTree& tree, std::uint32_t top, const DiffResultItem& topItem, Side side,
              std::vector<TextEdit>& edits) {
        std::vector<std::pair<std::uint32_t, const DiffResultItem*>> stack{{top, &topItem}};
        while (!stack.empty()) {
            const auto [node, item] = stack.back();
            stack.pop_back();
            Items items(*item);
            for (std::uint32_t child = tree.Node(node).firstChild; child != kNoNode;
                 child = tree.Node(child).nextSibling) {
                const DiffResultItem* childItem = items.Next(tree, child);
                if (childItem == nullptr) return false;
                if (tree.Node(child).kind == NodeKind::kText) continue;
                // A child that is cut is not entered, so cuts never nest; only elements that stay
                // are searched for parts to cut.
                if (!Present(*childItem, side)) edits.push_back(Cut(tree, child));
                else if (tree.Node(child).kind == NodeKind::kElement) stack.emplace_back(child, childItem);
            }
        }
        return true;
    }

    // The text of an added element or attribute as it comes in.
    std::optional<std::string> Taken(std::uint32_t node, const DiffResultItem& item) {
        // These offsets are in the modified document, so they must not go into edits_.
        std::vector<TextEdit> cuts;
        if (!Cuts(modified_, node, item, Side::kModified, cuts)) return std::nullopt;
        const NodeSpan& span = modified_.Span(node);
        return ApplyEdits(modified_.document(), span.start, span.end, std::move(cuts));
    }

    // An element's text from the modified file laid out at the indent of its
    // new place.
    std::string Placed(std::uint32_t node, const std::string& text, std::string_view indent) const {
        // The text starts at the tag, without the indent before it, so the caller writes the break
        // and indent of the first line.
        return Reindent(text, IndentBefore(modified_.document(), modified_.Span(node).start), indent, lineEnd_,
                        modifiedStep_, masterStep_);
    }

    // Added elements into a master element without any: its content becomes
    // them, a level deeper than the element.
    void FillEmpty(const Work& work, const std::vector<std::uint32_t>& nodes) {
        const std::string_view outer = IndentBefore(master_.document(), master_.Span(work.master).start);
        // Two blanks stand in when the master shows no step of its own. With an outer indent of 4
        // and a step of 2, the elements go to 6 and the end tag returns to 4.
        const std::string inner = std::string(outer) + std::string(masterStep_.empty() ? "  " : masterStep_);
        std::string content;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            content += std::string(lineEnd_) + inner + Placed(nodes[i], taken_[i], inner);
        content += std::string(lineEnd_) + std::string(outer);
        // Emptied for the next pair, whose indexes start at 0 again.
        taken_.clear();
        edits_.push_back(ContentEdit(master_.document(), master_.Span(work.master), std::move(content)));
    }

    const AutosarTree& master_;
    const AutosarTree& modified_;
    const compare::DifferenceOptions& options_;
    compare::ChildMatcher matcher_;
    std::string_view lineEnd_;
    // One level of indent in each file.
    std::string_view masterStep_;
    std::string_view modifiedStep_;
    std::vector<Work> work_;
    std::vector<std::string> taken_;
    std::vector<TextEdit> edits_;
    MergeCounts counts_;
};

}  // namespace

// counts is set unless the outcome is kUnfollowed, in which case sink has not been called either.
// A top that is not changed, or equal root hashes, give the master as it is, in one call, with
// fresh counts.
MergeOutcome MergeDocuments(const compare::ComparedFiles& files, const compare::DifferenceOptions& options,
                            const DiffResultItem& top, const TextSink& sink, MergeCounts& counts) {
    const AutosarTree& master = *files.master.tree;
    const AutosarTree& modified = *files.modified.tree;
    if (top.kind() != CHANGED || master.Node(master.root()).hash == modified.Node(modified.root()).hash) {
        counts = {};
        return sink(master.document()) ? MergeOutcome::kWritten : MergeOutcome::kSinkFailed;
    }
    Merger merger(files, options);
    if (!merger.Run(top)) return MergeOutcome::kUnfollowed;
    counts = merger.counts();
    return merger.Write(sink) ? MergeOutcome::kWritten : MergeOutcome::kSinkFailed;
}

}  // namespace tessel::merge
