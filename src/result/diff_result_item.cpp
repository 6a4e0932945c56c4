#include "result/diff_result_item.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <span>
#include <vector>

#include "support/destroy_subtree.h"
#include "result/diff_result_item_store.h"

namespace tessel {

std::string_view KindName(DiffResultKind kind) {
    switch (kind) {
        case ADDED: return "ADDED";
        case CHANGED: return "CHANGED";
        case REMOVED: return "REMOVED";
        case OTHER: return "OTHER";
        case NO_AUTOSAR: return "NO_AUTOSAR";
        case EQUAL: return "EQUAL";
    }
    // A value that matches no case is named like OTHER.
    return "OTHER";
}

void DiffResultItemPtr::reset() {
    if (owns()) delete get();
    bits_ = 0;
}

DiffResultItem::DiffResultItem() = default;

DiffResultItem::~DiffResultItem() {
    // Only items made on their own are descended into: an item of a store is
    // let go unseen, as its store may have freed it. Most items own no child:
    // a loaded item's children are its store's.
    DestroySubtree(
        *this, [](DiffResultItem& item) -> auto& { return item.children_; },
        [](const DiffResultItem& item) { return item.parent_; },
        [](const DiffResultItemPtr& child) { return child.owns(); });
    // The store's items go last, after the items made on their own below
    // this one.
    extras_.reset();
}

DiffResultItem::Extras& DiffResultItem::TheExtras() {
    if (!extras_) {
        extras_ = std::make_unique<Extras>();
        holding_ = true;
    }
    return *extras_;
}

void* DiffResultItem::Memory(std::size_t size) {
    auto& memory = TheExtras().ownMemory;
    memory.push_front(std::make_unique_for_overwrite<std::byte[]>(size));
    return memory.front().get();
}

void DiffResultItem::Keep(Field field, std::string_view text) {
    // Room for the pointers first, so that a failure leaves the item as it was.
    const std::size_t old = kBitCounts[present_];
    const bool added = !Has(field);
    const char** grown = nullptr;
    if (added && old > 0) grown = static_cast<const char**>(Memory((old + 1) * sizeof(const char*)));
    const char* record = WriteTextRecord(Memory(TextRecordSize(text)), text);
    inText_ &= ~(1u << field);
    if (!added) {
        if (old == 1)
            texts_.one = record;
        else
            texts_.many[IndexOf(field)] = record;
        return;
    }
    present_ |= 1u << field;
    if (old == 0) {
        texts_.one = record;
        return;
    }
    // A new field: the records in a new array, one longer, in field order.
    const std::size_t index = IndexOf(field);
    const char* const* before = old == 1 ? &texts_.one : texts_.many;
    std::uninitialized_copy(before, before + index, grown);
    std::construct_at(grown + index, record);
    std::uninitialized_copy(before + index, before + old, grown + index + 1);
    texts_.many = grown;
}

void DiffResultItem::SetMergeResult(INodeMergeResult* object) {
    if (object == nullptr && !extras_) return;
    TheExtras().mergeResult = ComPtr<INodeMergeResult>(object);
}

std::string DiffResultItem::xpath() const {
    if (!derivedXPath_) return std::string(Text(kXPath));
    // Each loaded level, outermost first, adds "/" and its tag, then its
    // short-name predicate. Items added above a loaded one later (groups of
    // the tree) are no part of its locator.
    std::vector<const DiffResultItem*> levels;
    std::size_t length = 0;
    for (const DiffResultItem* level = this; level != nullptr; level = level->parent_) {
        if (!level->derivedXPath_) continue;
        levels.push_back(level);
        // The fixed characters of a step are at most 18 (1 for the slash, 15 before the short
        // name, 2 after it), so 20 a level is enough: tag A with short name B takes 20 characters
        // of the 22 reserved.
        length += level->tag().size() + level->shortName().size() + 20;
    }
    std::string path;
    path.reserve(length);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) (*level)->AppendXPathStep(path);
    return path;
}

void DiffResultItem::AppendXPathStep(std::string& path) const {
    if (!derivedXPath_) return;
    // Presence counts, not length: a tag that is present but empty still adds its slash.
    if (hasTag()) {
        path += '/';
        path += tag();
    }
    if (hasShortName()) {
        path += "[./SHORT-NAME=\"";
        path += shortName();
        path += "\"]";
    }
}

std::size_t DiffResultItem::LoadedBelow() const {
    return extras_ && extras_->store ? extras_->store->Count() : 0;
}

DiffResultItem& DiffResultItem::AddChild(DiffResultItemPtr child) {
    child->parent_ = this;
    DiffResultItemPtr& added = children_.push_back(std::move(child));
    holding_ = true;
    return *added;
}

// Children are compared by address. A detached item of a store still lives in that store's memory
// and must not outlive it.
DiffResultItemPtr DiffResultItem::DetachChild(const DiffResultItem& child) {
    for (std::size_t index = children_.size(); index > 0; --index) {
        if (children_[index - 1].get() != &child) continue;
        DiffResultItemPtr detached = children_.Take(index - 1);
        detached->parent_ = nullptr;
        return detached;
    }
    return nullptr;
}

// ---- the store --------------------------------------------------------------

DiffResultItemStore::DiffResultItemStore() = default;

DiffResultItemStore::~DiffResultItemStore() {
    items_.DestroyIf([](const DiffResultItem& item) { return item.holding_; });
}

DiffResultItemPtr DiffResultItemStore::NewItem(DiffResultItem& parent) {
    DiffResultItem& item = items_.Make();
    item.parent_ = &parent;
    return DiffResultItemPtr::InStore(&item);
}

const char* DiffResultItemStore::Kept(std::string_view text) {
    return WriteTextRecord(arena_.Allocate(TextRecordSize(text), 1), text);
}

const char* DiffResultItemStore::Shared(std::string_view text) {
    // Picks a slot from length, first and last byte: "AR" gives 2 * 31 + 65 * 7 + 82 = 599, before
    // the remainder. Texts that share a slot merely displace each other, as the text is compared
    // before use and the map is asked next.
    const std::size_t slot =
        text.empty() ? 0
                     : (text.size() * 31 + static_cast<unsigned char>(text.front()) * 7 +
                        static_cast<unsigned char>(text.back())) % recentShared_.size();
    const char*& recent = recentShared_[slot];
    if (recent != nullptr && ReadTextRecord(recent) == text) return recent;
    const auto found = shared_.find(text);
    if (found != shared_.end()) return recent = found->second;
    // The map's room first: a record without its entry would only be lost.
    shared_.reserve(shared_.size() + 1);
    const char* kept = Kept(text);
    // The key views the kept record, not text, whose memory may go after the call.
    shared_.emplace(ReadTextRecord(kept), kept);
    return recent = kept;
}

const char* DiffResultItemStore::Record(DiffResultItem::Field field, std::string_view text) {
    switch (field) {
        case DiffResultItem::kShortName:
        case DiffResultItem::kOldText:
        case DiffResultItem::kNewText:
        case DiffResultItem::kValueText:
        case DiffResultItem::kXPath: return Kept(text);
        default: return Shared(text);
    }
}

void DiffResultItemStore::PlaceTexts(DiffResultItem& item, std::span<const char* const> records, unsigned present,
                                     unsigned inText) {
    const std::size_t count = DiffResultItem::kBitCounts[present];
    if (count == 0) return;
    item.present_ = present;
    item.inText_ = inText & present;
    // An only text needs no array.
    if (count == 1) {
        item.texts_.one = records[static_cast<std::size_t>(std::countr_zero(present))];
        return;
    }
    auto* placed = static_cast<const char**>(arena_.Allocate(count * sizeof(const char*), alignof(const char*)));
    std::size_t index = 0;
    for (unsigned fields = present; fields != 0; fields &= fields - 1)
        std::construct_at(placed + index++, records[static_cast<std::size_t>(std::countr_zero(fields))]);
    item.texts_.many = placed;
}

void DiffResultItemStore::PlaceChildren(DiffResultItem& item, std::span<DiffResultItemPtr> children) {
    if (children.empty()) return;
    void* memory = arena_.Allocate(children.size_bytes(), alignof(DiffResultItemPtr));
    auto* placed = static_cast<DiffResultItemPtr*>(memory);
    // Moving leaves the caller's pointers null. The parent links are not touched here; NewItem has
    // set them.
    std::uninitialized_move(children.begin(), children.end(), placed);
    item.children_.Place(placed, static_cast<std::uint32_t>(children.size()));
}

void DiffResultItemStore::DeriveXPath(DiffResultItem& item) { item.derivedXPath_ = true; }

void DiffResultItemStore::Attach(DiffResultItem& top, std::unique_ptr<DiffResultItemStore>&& store) {
    // The store moves only once the room for it is there.
    DiffResultItem::Extras& extras = top.TheExtras();
    extras.store = std::move(store);
}

}  // namespace tessel
