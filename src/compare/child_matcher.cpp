#include "compare/child_matcher.h"

#include <algorithm>
#include <functional>

#include "compare/hashing.h"

namespace tessel::compare {
namespace {

// An element child of an ordered list that has no partner at its place.
constexpr std::uint32_t kUnpaired = kNoNode - 1;

// The identity of a child among its siblings. A UUID pairs only elements
// of one tag: one that names an element of another tag is a removal and an
// addition.
std::uint64_t KeyOf(const AutosarTree& tree, const TreeNode& node, bool byUuid) {
    std::uint64_t key = Mix((static_cast<std::uint64_t>(node.kind) << 32) + node.tag);
    if (byUuid) key ^= Mix(HashText(tree.Text(node.uuid)) + 0x75756964ULL);
    else if (node.hasShortName) key ^= Mix(HashText(tree.Text(node.shortName)) + 0x73686F7274ULL);
    else if (node.hasDefinitionRef) key ^= Mix(HashText(tree.Text(node.definitionRef)) + 0x646566ULL);
    else if (node.hasKey) key ^= Mix(HashText(tree.Text(node.definitionRef)) + 0x6B6579ULL);
    return key;
}

void ChildrenOf(const AutosarTree& tree, std::uint32_t parent, std::vector<std::uint32_t>& children) {
    children.clear();
    for (std::uint32_t child = tree.Node(parent).firstChild; child != kNoNode; child = tree.Node(child).nextSibling)
        children.push_back(child);
}

}  // namespace

const std::vector<ChildPair>& ChildMatcher::Match(std::uint32_t masterNode, std::uint32_t modifiedNode) {
    ChildrenOf(master_, masterNode, masterChildren_);
    ChildrenOf(modified_, modifiedNode, modifiedChildren_);
    partnerOfMaster_.assign(masterChildren_.size(), kNoNode);
    partnerOfModified_.assign(modifiedChildren_.size(), kNoNode);
    if (master_.Node(masterNode).ordered) {
        PairByPosition();
    } else if (useUuid_) {
        Pass(true);
    }
    Pass(false);
    std::replace(partnerOfMaster_.begin(), partnerOfMaster_.end(), kUnpaired, kNoNode);
    std::replace(partnerOfModified_.begin(), partnerOfModified_.end(), kUnpaired, kNoNode);

    // The modified file's order; a removed child stands behind the partner
    // of the master sibling it followed, or first.
    ordered_.clear();
    for (std::uint32_t j = 0; j < modifiedChildren_.size(); ++j) {
        const std::uint32_t partner = partnerOfModified_[j];
        ordered_.push_back({2 * (std::uint64_t{j} + 1),
                            {partner == kNoNode ? kNoNode : masterChildren_[partner], modifiedChildren_[j]}});
    }
    std::uint64_t after = 1;
    for (std::uint32_t i = 0; i < masterChildren_.size(); ++i) {
        if (partnerOfMaster_[i] != kNoNode) after = 2 * (std::uint64_t{partnerOfMaster_[i]} + 1) + 1;
        else ordered_.push_back({after, {masterChildren_[i], kNoNode}});
    }
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    pairs_.clear();
    for (const auto& [order, pair] : ordered_) pairs_.push_back(pair);
    return pairs_;
}

void ChildMatcher::PairByPosition() {
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    const auto nextElement = [](const AutosarTree& tree, const std::vector<std::uint32_t>& children,
                                std::uint32_t& at) {
        while (at < children.size() && tree.Node(children[at]).kind == NodeKind::kAttribute) ++at;
        return at < children.size();
    };
    while (nextElement(master_, masterChildren_, i) && nextElement(modified_, modifiedChildren_, j)) {
        // An element of another tag in its place is a removal and an addition.
        const bool sameTag = master_.Node(masterChildren_[i]).tag == modified_.Node(modifiedChildren_[j]).tag;
        partnerOfMaster_[i] = sameTag ? j : kUnpaired;
        partnerOfModified_[j] = sameTag ? i : kUnpaired;
        ++i;
        ++j;
    }
    // The rest is removed or added; the attributes' pass passes it by.
    for (; i < masterChildren_.size(); ++i)
        if (master_.Node(masterChildren_[i]).kind != NodeKind::kAttribute) partnerOfMaster_[i] = kUnpaired;
    for (; j < modifiedChildren_.size(); ++j)
        if (modified_.Node(modifiedChildren_[j]).kind != NodeKind::kAttribute) partnerOfModified_[j] = kUnpaired;
}

void ChildMatcher::Pass(bool byUuid) {
    entries_.clear();
    for (std::uint32_t i = 0; i < masterChildren_.size(); ++i) {
        const TreeNode& node = master_.Node(masterChildren_[i]);
        if (partnerOfMaster_[i] != kNoNode || (byUuid && !node.hasUuid)) continue;
        entries_.push_back({KeyOf(master_, node, byUuid), node.hash, i});
    }
    if (entries_.empty()) return;
    // Equal subtrees first, then whatever shares the key, in document order.
    PairFrom(entries_, true, byUuid);
    // Entries paired by the first round must go, because the next PairFrom starts its counts at
    // zero and would hand them out again.
    std::erase_if(entries_, [this](const Entry& entry) { return partnerOfMaster_[entry.position] != kNoNode; });
    PairFrom(entries_, false, byUuid);
}

void ChildMatcher::PairFrom(std::vector<Entry>& entries, bool withHash, bool byUuid) {
    const auto less = [withHash](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key;
        if (withHash && a.hash != b.hash) return a.hash < b.hash;
        return a.position < b.position;
    };
    std::sort(entries.begin(), entries.end(), less);
    // Per run of equal keys, how many of its entries are taken: a run is
    // taken in document order, so one count per run serves.
    cursors_.assign(entries.size(), 0);
    for (std::uint32_t j = 0; j < modifiedChildren_.size(); ++j) {
        const TreeNode& node = modified_.Node(modifiedChildren_[j]);
        if (partnerOfModified_[j] != kNoNode || (byUuid && !node.hasUuid)) continue;
        // Position 0 sorts before or level with every entry of its run, so lower_bound lands on
        // the run's start. Without withHash the comparison ignores the hash, and 0 merely fills
        // the field.
        const Entry probe{KeyOf(modified_, node, byUuid), withHash ? node.hash : 0, 0};
        const auto start = std::lower_bound(entries.begin(), entries.end(), probe, less);
        if (start == entries.end()) continue;
        const auto runStart = static_cast<std::size_t>(start - entries.begin());
        // For a run starting at 3 with one entry taken, the candidate is 4.
        const std::size_t candidate = runStart + cursors_[runStart];
        if (candidate >= entries.size()) continue;
        const Entry& entry = entries[candidate];
        // Fails when no entry has this key, as lower_bound then stops at a greater one, or when
        // the run is used up and the candidate lies in the next run. The child stays unpaired for
        // a later round.
        if (entry.key != probe.key || (withHash && entry.hash != probe.hash)) continue;
        ++cursors_[runStart];
        partnerOfMaster_[entry.position] = j;
        partnerOfModified_[j] = entry.position;
    }
}

}  // namespace tessel::compare
