#include "result/diff_result_item.h"

#include <vector>

#include "result/destroy_subtree.h"
#include "result/diff_result_item_store.h"

namespace tessel {
namespace {

const std::string kNoText;

}  // namespace

std::string_view KindName(DiffResultKind kind) {
    switch (kind) {
        case ADDED: return "ADDED";
        case CHANGED: return "CHANGED";
        case REMOVED: return "REMOVED";
        case OTHER: return "OTHER";
        case NO_AUTOSAR: return "NO_AUTOSAR";
        case EQUAL: return "EQUAL";
    }
    return "OTHER";
}

void DiffResultItemDeleter::operator()(DiffResultItem* item) const {
    if (owns_) std::default_delete<DiffResultItem>()(item);
}

DiffResultItem::DiffResultItem() = default;

DiffResultItem::~DiffResultItem() {
    // Only items made on their own are descended into: an item of a store is
    // let go unseen, as its store may have freed it. Most items own no child:
    // a loaded item's children are its store's.
    DestroySubtree(
        *this, [](DiffResultItem& item) -> auto& { return item.children_; },
        [](const DiffResultItem& item) { return item.parent_; },
        [](const DiffResultItemPtr& child) { return child.get_deleter().owns(); });
}

const std::string& DiffResultItem::Text(Field field) const {
    return texts_[field] != nullptr ? *texts_[field] : kNoText;
}

void DiffResultItem::Keep(Field field, std::string text) {
    ownTexts_.push_front(std::move(text));
    texts_[field] = &ownTexts_.front();
}

std::string DiffResultItem::xpath() const {
    if (!derivedXPath_) return Text(kXPath);
    // Each loaded level, outermost first, adds "/" and its tag, then its
    // short-name predicate. Items added above a loaded one later (groups of
    // the tree) are no part of its locator.
    std::vector<const DiffResultItem*> levels;
    std::size_t length = 0;
    for (const DiffResultItem* level = this; level != nullptr; level = level->parent_) {
        if (!level->derivedXPath_) continue;
        levels.push_back(level);
        length += level->tag().size() + level->shortName().size() + 20;
    }
    std::string path;
    path.reserve(length);
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if ((*level)->hasTag()) {
            path += '/';
            path += (*level)->tag();
        }
        if ((*level)->hasShortName()) {
            path += "[./SHORT-NAME=\"";
            path += (*level)->shortName();
            path += "\"]";
        }
    }
    return path;
}

DiffResultItem& DiffResultItem::AddChild(DiffResultItemPtr child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

DiffResultItemPtr DiffResultItem::DetachChild(const DiffResultItem& child) {
    for (auto it = children_.end(); it != children_.begin();) {
        --it;
        if (it->get() != &child) continue;
        DiffResultItemPtr detached = std::move(*it);
        children_.erase(it);
        detached->parent_ = nullptr;
        return detached;
    }
    return nullptr;
}

// ---- the store --------------------------------------------------------------

DiffResultItemStore::DiffResultItemStore() = default;
DiffResultItemStore::~DiffResultItemStore() = default;

DiffResultItemPtr DiffResultItemStore::NewItem() {
    return DiffResultItemPtr(&items_.Make(), DiffResultItemDeleter::InStore());
}

const std::string* DiffResultItemStore::Shared(std::string_view text) {
    const std::size_t slot =
        text.empty() ? 0
                     : (text.size() * 31 + static_cast<unsigned char>(text.front()) * 7 +
                        static_cast<unsigned char>(text.back())) % recentShared_.size();
    const std::string*& recent = recentShared_[slot];
    if (recent != nullptr && *recent == text) return recent;
    const auto found = shared_.find(text);
    if (found != shared_.end()) return recent = found->second;
    const std::string& kept = texts_.Make(text);
    shared_.emplace(std::string_view(kept), &kept);
    return recent = &kept;
}

void DiffResultItemStore::SetText(DiffResultItem& item, DiffResultItem::Field field, std::string_view text) {
    switch (field) {
        case DiffResultItem::kShortName:
        case DiffResultItem::kOldText:
        case DiffResultItem::kNewText:
        case DiffResultItem::kValueText:
        case DiffResultItem::kXPath: item.texts_[field] = &texts_.Make(text); break;
        default: item.texts_[field] = Shared(text); break;
    }
}

void DiffResultItemStore::DeriveXPath(DiffResultItem& item) {
    item.derivedXPath_ = true;
    item.texts_[DiffResultItem::kXPath] = &kNoText;
}

void DiffResultItemStore::Attach(DiffResultItem& top, std::unique_ptr<DiffResultItemStore> store) {
    top.store_ = std::move(store);
}

}  // namespace tessel
