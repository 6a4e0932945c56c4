#include "result/diff_result_item.h"

#include "result/destroy_subtree.h"
#include "tree/node_merge_result.h"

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

ZNodeMergeResult* DiffResultItem::CreateMergeResult() {
    if (mergeResult_) return mergeResult_.Get();
    ComPtr<ZNodeMergeResult> object =
        ZNodeMergeResult::Create({shortName_, xpath_, tag_, typeInfo_, parentInfo_});
    if (!object) return nullptr;
    if (parent_ != nullptr && parent_->mergeResult_) parent_->mergeResult_->AppendChild(*object.Get());
    mergeResult_ = std::move(object);
    return mergeResult_.Get();
}

DiffResultItem& DiffResultItem::AddChild(std::unique_ptr<DiffResultItem> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

}  // namespace tessel
