/*
 * Walks two trees side by side, or the modified one alone, and writes the elements as it goes,
 * with a stack of Work items in place of recursion. Handling an item opens its element and writes
 * its own text; if it has children, a kClose goes on the stack first and the children after it in
 * reverse, so they come off in document order and the close follows everything they push. Pair
 * chooses between changed, equal and one-sided children, and Whole and Equal copy out a single
 * side. Each kClose lowers depth_ once, so whatever pushes one must have raised it once.
 */
#include "compare/difference_writer.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "compare/child_matcher.h"
#include "compare/numeric_value.h"

namespace tessel::compare {
namespace {

// Whole and Equal hand their step down to all children unchanged, while below a kPair the step of
// each child is chosen anew.
enum class Step : std::uint8_t {
    kPair,          // both sides, to compare
    kAdded,         // the modified side only
    kRemoved,       // the master side only
    kEqualAll,      // the modified side, equal, with all of its content
    kEqualContext,  // the modified side, equal, objects by name only
    kClose,         // the end of an element opened with children
};

enum class Element : std::uint8_t { kChanged, kAdded, kRemoved, kEqual };

// Indexed by the value of Element, so both lists must keep the same order: kRemoved is 2 and gives
// REMOVED.
constexpr std::string_view kElementNames[] = {"CHANGED", "ADDED", "REMOVED", "EQUAL"};

// The step decides which node index is set: kPair has both, kAdded and the equal steps only
// modified, kRemoved only master. The package is an index into packages_, not a node. Items are
// built by position, so the order of the fields matters.
struct Work {
    Step step;
    Element element = Element::kChanged;  // kClose: the element to end
    std::uint32_t master = kNoNode;
    std::uint32_t modified = kNoNode;
    std::uint32_t parentTag = kNoNode;
    // The top-level package it stands in, for the counts.
    std::uint32_t package = kNoNode;
};

// "/Defs/Can/Baudrate" gives "Baudrate", a reference without a slash comes back whole, and one
// that ends in a slash gives an empty view. The result points into the argument.
std::string_view LastPart(std::string_view reference) {
    const std::size_t slash = reference.rfind('/');
    return slash == std::string_view::npos ? reference : reference.substr(slash + 1);
}

class DifferenceWriter {
public:
    DifferenceWriter(const AutosarTree* master, const AutosarTree& modified, const DifferenceOptions& options,
                     ResultOutput& out, DifferenceCounts* counts = nullptr)
        : master_(master), modified_(modified), options_(options), out_(out), counts_(counts) {
        // Pair and the removed step use the master unchecked, so a writer built without one may
        // only be started with a step that needs the modified tree alone.
        if (master != nullptr) matcher_.emplace(*master, modified, options.useUuid);
    }

    void Run(Work first) {
        work_.push_back(first);
        while (!work_.empty()) {
            // A copy and not a reference, because the handlers push onto work_ and may move its
            // memory.
            const Work work = work_.back();
            work_.pop_back();
            switch (work.step) {
            case Step::kPair: Pair(work); break;
            case Step::kAdded: Whole(work, modified_, work.modified, Element::kAdded, "NEW", Step::kAdded); break;
            case Step::kRemoved: Whole(work, *master_, work.master, Element::kRemoved, "OLD", Step::kRemoved); break;
            case Step::kEqualAll: Equal(work, Step::kEqualAll); break;
            case Step::kEqualContext: Equal(work, Step::kEqualContext); break;
            case Step::kClose: Close(work); break;
            }
        }
    }

private:
    Step EqualStep() const { return options_.equal == EqualMode::kAll ? Step::kEqualAll : Step::kEqualContext; }

    // Leaves the start tag without its ">", so that the caller can still choose between "/>" and
    // content.
    void Open(Element element, const AutosarTree& tree, std::uint32_t index, std::uint32_t parentTag) {
        const TreeNode& node = tree.Node(index);
        out_.Indent(depth_);
        out_.Raw("<");
        out_.Raw(kElementNames[static_cast<int>(element)]);
        out_.Attribute("type", tree.Tag(node));
        if (node.hasShortName) out_.Attribute("short-name", tree.Text(node.shortName));
        if (node.kind == NodeKind::kAttribute) out_.Attribute("node-type", "ATTRIBUTE");
        // What a host merging an object or a configuration value needs to
        // know: what it is and where it goes.
        if (node.hasShortName || node.hasDefinitionRef) {
            // The definition goes before the tag: an element without a short-name whose definition
            // reference ends in "/Baudrate" gets Baudrate here and again as context-info, one with
            // a short-name only here.
            out_.Attribute("type-info", node.hasDefinitionRef ? LastPart(tree.Text(node.definitionRef)) : tree.Tag(node));
            if (parentTag != kNoNode) out_.Attribute("parent-info", tree.TagName(parentTag));
        }
        if (!node.hasShortName && node.hasDefinitionRef)
            out_.Attribute("context-info", LastPart(tree.Text(node.definitionRef)));
    }

    void Value(std::string_view element, std::string_view text) {
        out_.Raw("<");
        out_.Raw(element);
        out_.Raw(">");
        out_.Text(text);
        out_.Raw("</");
        out_.Raw(element);
        out_.Raw(">");
    }

    // Ends the start tag: with children on the lines below, or closed at once.
    void EndStartTag(Element element, bool children) {
        if (children) {
            out_.Raw("\n");
            ++depth_;
        } else {
            out_.Raw("</");
            out_.Raw(kElementNames[static_cast<int>(element)]);
            out_.Raw(">\n");
        }
    }

    void Close(const Work& work) {
        // Lowered first, so that the end tag lines up with its start tag; the VALUE line below
        // adds one to stand level with the children.
        --depth_;
        if (work.element == Element::kEqual) {
            const TreeNode& node = modified_.Node(work.modified);
            if (node.hasValue) {
                out_.Indent(depth_ + 1);
                Value("VALUE", modified_.Text(node.value));
                out_.Raw("\n");
            }
        }
        out_.Indent(depth_);
        out_.Raw("</");
        out_.Raw(kElementNames[static_cast<int>(work.element)]);
        out_.Raw(">\n");
    }

    // Separates a change of the element's own text from one that lies only below it, as the hashes
    // differ in both cases.
    bool ValuesEqual(const TreeNode& m, const TreeNode& n) const {
        // An empty element that gains or loses children changes no value.
        if (m.hasValue != n.hasValue) return (m.hasValue ? m : n).value.length == 0;
        if (!m.hasValue) return true;
        const std::string_view a = master_->Text(m.value);
        const std::string_view b = modified_.Text(n.value);
        if (a == b) return true;
        // Version texts are compared as written: taken as numbers, 1.10 and 1.1 would be equal.
        if (!options_.numeric || IsVersionTag(modified_.Tag(n))) return false;
        const std::optional<std::string> x = CanonicalNumber(a);
        // When either text is not a number the result is false: x is then empty, or a string is
        // compared with an empty optional.
        return x && *x == CanonicalNumber(b);
    }

    void Pair(const Work& work) {
        const TreeNode& m = master_->Node(work.master);
        const TreeNode& n = modified_.Node(work.modified);
        // Equal hashes stand for equal subtrees, so nothing below is matched; in kNone the pair
        // leaves no trace.
        if (m.hash == n.hash) {
            if (options_.equal != EqualMode::kNone) Equal(work, EqualStep());
            return;
        }
        // Name and type come from the modified side, so a renamed element appears under its new
        // name.
        Open(Element::kChanged, modified_, work.modified, work.parentTag);
        out_.Raw(">");
        const bool valueChanged = !ValuesEqual(m, n);
        if (valueChanged) {
            if (m.hasValue) Value("OLD", master_->Text(m.value));
            if (n.hasValue) Value("NEW", modified_.Text(n.value));
        }
        // The list belongs to the matcher and lasts until the next Match, so it is turned into
        // Work items here, before any child is paired.
        const std::vector<ChildPair>& pairs = matcher_->Match(work.master, work.modified);
        children_.clear();
        // An object matched by UUID may have been renamed.
        const bool renamed = m.hasShortName != n.hasShortName ||
                             (m.hasShortName && master_->Text(m.shortName) != modified_.Text(n.shortName));
        for (const ChildPair& pair : pairs) {
            if (pair.master == kNoNode) {
                children_.push_back({Step::kAdded, Element::kAdded, kNoNode, pair.modified, n.tag,
                                     PackageOf(work, modified_, pair.modified)});
            } else if (pair.modified == kNoNode) {
                children_.push_back({Step::kRemoved, Element::kRemoved, pair.master, kNoNode, m.tag,
                                     PackageOf(work, *master_, pair.master)});
            } else if (options_.equal != EqualMode::kNone ||
                       master_->Node(pair.master).hash != modified_.Node(pair.modified).hash) {
                children_.push_back({Step::kPair, Element::kChanged, pair.master, pair.modified, n.tag,
                                     PackageOf(work, modified_, pair.modified)});
            }
        }
        // A change of the element's own value or name comes before its
        // children.
        if (options_.equal == EqualMode::kContext) KeepContext(valueChanged || renamed);
        // May run after KeepContext because that drops only equal pairs, never an addition or
        // removal. A rename together with a new value counts as one change.
        if (counts_ != nullptr) Count(work, renamed || valueChanged);
        const bool hasChildren = renamed || !children_.empty();
        EndStartTag(Element::kChanged, hasChildren);
        // Written at once and not pushed, which puts it ahead of the children; a rename alone is
        // therefore enough to keep the element open.
        if (renamed) {
            out_.Indent(depth_);
            out_.Raw("<CHANGED type=\"SHORT-NAME\">");
            if (m.hasShortName) Value("OLD", master_->Text(m.shortName));
            if (n.hasShortName) Value("NEW", modified_.Text(n.shortName));
            out_.Raw("</CHANGED>\n");
        }
        if (!hasChildren) return;
        work_.push_back({Step::kClose, Element::kChanged});
        work_.insert(work_.end(), children_.rbegin(), children_.rend());
    }

    // The package a child of the element of parent stands in: the parent's,
    // or the child itself when it is a package below AR-PACKAGES.
    std::uint32_t PackageOf(const Work& parent, const AutosarTree& tree, std::uint32_t child) {
        // Once set, the package is inherited, so a nested package counts for the top-level one
        // above it. Without counts no package is ever looked up.
        if (parent.package != kNoNode || counts_ == nullptr) return parent.package;
        const TreeNode& node = tree.Node(child);
        if (!node.hasShortName || tree.Tag(node) != "AR-PACKAGE" || parent.modified == kNoNode ||
            modified_.Tag(modified_.Node(parent.modified)) != "AR-PACKAGES")
            return kNoNode;
        // A name may be entered more than once, for instance when one package is added and another
        // of that name removed; the counts join them again, as they go by name.
        packages_.push_back(tree.Text(node.shortName));
        return static_cast<std::uint32_t>(packages_.size() - 1);
    }

    // The element's own change and its added and removed children.
    void Count(const Work& work, bool changed) {
        const auto package = [this](std::uint32_t index) {
            return index == kNoNode ? DifferenceCounts::kOutsidePackages : packages_[index];
        };
        if (changed)
            counts_->Add(Change::kChanged, modified_.Tag(modified_.Node(work.modified)), package(work.package));
        // Added and removed elements are counted here by their parent; Whole counts nothing, which
        // is why a subtree counts once.
        for (const Work& child : children_) {
            if (child.step == Step::kAdded)
                counts_->Add(Change::kAdded, modified_.Tag(modified_.Node(child.modified)), package(child.package));
            else if (child.step == Step::kRemoved)
                counts_->Add(Change::kRemoved, master_->Tag(master_->Node(child.master)), package(child.package));
        }
    }

    bool Differs(const Work& work) const {
        return work.step != Step::kPair || master_->Node(work.master).hash != modified_.Node(work.modified).hash;
    }

    // Leaves out of children_ the equal siblings further than
    // kContextSiblings from every sibling that differs, and from the start
    // when changedBefore.
    void KeepContext(bool changedBefore) {
        const std::size_t count = children_.size();
        // One past the limit is as far as a distance needs to grow, here 4. With six children of
        // which only the first differs, near_ becomes 0, 1, 2, 3, 4, 4 and the first four stay.
        constexpr std::size_t kFar = kContextSiblings + 1;
        near_.assign(count, kFar);
        // Starting at 0 treats the element's own change as a differing sibling before the first
        // child, so the first child is at distance 1.
        std::size_t distance = changedBefore ? 0 : kFar;
        for (std::size_t i = 0; i < count; ++i) {
            distance = Differs(children_[i]) ? 0 : std::min(distance + 1, kFar);
            near_[i] = distance;
        }
        distance = kFar;
        // Tests before it decrements, so the unsigned index ends properly at 0 and an empty list
        // is not entered.
        for (std::size_t i = count; i-- > 0;) {
            distance = Differs(children_[i]) ? 0 : std::min(distance + 1, kFar);
            near_[i] = std::min(near_[i], distance);
        }
        std::size_t kept = 0;
        // Packs the list in place: kept never passes i, so no item is overwritten before it is
        // read, and the order stays.
        for (std::size_t i = 0; i < count; ++i)
            if (near_[i] <= kContextSiblings) children_[kept++] = children_[i];
        children_.resize(kept);
    }

    // An added or removed element with everything below it.
    void Whole(const Work& work, const AutosarTree& tree, std::uint32_t index, Element element,
               std::string_view valueName, Step childStep) {
        const TreeNode& node = tree.Node(index);
        Open(element, tree, index, work.parentTag);
        // Neither text nor children: the element closes itself, and as depth_ is untouched no
        // kClose may be pushed.
        if (!node.hasValue && node.firstChild == kNoNode) {
            out_.Raw("/>\n");
            return;
        }
        out_.Raw(">");
        if (node.hasValue) Value(valueName, tree.Text(node.value));
        EndStartTag(element, node.firstChild != kNoNode);
        if (node.firstChild == kNoNode) return;
        work_.push_back({Step::kClose, element});
        PushChildren(tree, index, childStep);
    }

    void Equal(const Work& work, Step childStep) {
        const TreeNode& node = modified_.Node(work.modified);
        Open(Element::kEqual, modified_, work.modified, work.parentTag);
        // An equal object inside the context is named, not shown.
        const bool nameOnly = childStep == Step::kEqualContext && node.hasShortName;
        if (nameOnly || (!node.hasValue && node.firstChild == kNoNode)) {
            out_.Raw("/>\n");
            return;
        }
        out_.Raw(">");
        // The element must have a value here, since one with neither value nor children has
        // returned above.
        if (node.firstChild == kNoNode) {
            Value("VALUE", modified_.Text(node.value));
            out_.Raw("</EQUAL>\n");
            return;
        }
        out_.Raw("\n");
        ++depth_;
        // The value comes after the children, where the schema wants it.
        work_.push_back({Step::kClose, Element::kEqual, kNoNode, work.modified});
        PushChildren(modified_, work.modified, childStep);
    }

    void PushChildren(const AutosarTree& tree, std::uint32_t index, Step step) {
        children_.clear();
        // The side is told by the address of the tree, so the modified tree must be passed as the
        // very object the writer holds.
        const bool master = &tree != &modified_;
        const std::uint32_t tag = tree.Node(index).tag;
        for (std::uint32_t child = tree.Node(index).firstChild; child != kNoNode; child = tree.Node(child).nextSibling)
            children_.push_back({step, Element::kChanged, master ? child : kNoNode, master ? kNoNode : child, tag});
        // These items carry no package, as nothing below a whole or equal element is counted.
        work_.insert(work_.end(), children_.rbegin(), children_.rend());
    }

    const AutosarTree* master_;
    const AutosarTree& modified_;
    const DifferenceOptions& options_;
    ResultOutput& out_;
    DifferenceCounts* counts_;
    // Views into the text of the trees, which must outlive the writer.
    std::vector<std::string_view> packages_;
    std::optional<ChildMatcher> matcher_;
    // Starts at 1 because the outermost element stands inside RESULT.
    std::size_t depth_ = 1;
    std::vector<Work> work_;
    // Scratch for the element at hand, copied onto work_ before the next item is taken; as a
    // member it keeps its memory between elements.
    std::vector<Work> children_;
    std::vector<std::size_t> near_;
};

}  // namespace

void WriteChanged(const AutosarTree& master, const AutosarTree& modified, const DifferenceOptions& options,
                  ResultOutput& out, DifferenceCounts* counts) {
    DifferenceWriter writer(&master, modified, options, out, counts);
    // The roots go in without a parent tag or package, so the outermost element has no parent-info
    // and counts as outside all packages.
    writer.Run({Step::kPair, Element::kChanged, master.root(), modified.root()});
}

void WriteEqual(const AutosarTree& modified, const DifferenceOptions& options, ResultOutput& out) {
    // Leaves before a writer is built, so the choice of step below has only two modes to tell
    // apart.
    if (options.equal == EqualMode::kNone) return;
    DifferenceWriter writer(nullptr, modified, options, out);
    writer.Run({options.equal == EqualMode::kAll ? Step::kEqualAll : Step::kEqualContext, Element::kEqual, kNoNode,
                modified.root()});
}

}  // namespace tessel::compare
