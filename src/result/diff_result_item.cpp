#include "result/diff_result_item.h"

#include "result/destroy_subtree.h"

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
    return "OTHER";
}

DiffResultItem::DiffResultItem() = default;

DiffResultItem::~DiffResultItem() {
    DestroySubtree(*this, [](DiffResultItem& item) -> auto& { return item.children_; });
}

DiffResultItem& DiffResultItem::AddChild(std::unique_ptr<DiffResultItem> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

std::unique_ptr<DiffResultItem> DiffResultItem::DetachChild(const DiffResultItem& child) {
    for (auto it = children_.end(); it != children_.begin();) {
        --it;
        if (it->get() != &child) continue;
        std::unique_ptr<DiffResultItem> detached = std::move(*it);
        children_.erase(it);
        detached->parent_ = nullptr;
        return detached;
    }
    return nullptr;
}

}  // namespace tessel
