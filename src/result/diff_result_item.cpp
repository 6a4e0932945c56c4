#include "result/diff_result_item.h"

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
    // Children go first, each completely, depth first and in order; the walk
    // keeps its own stack so that a deep tree cannot overflow the thread's.
    struct Frame {
        DiffResultItem* item;
        std::size_t next;
    };
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        auto& children = frame.item->children_;
        if (frame.next == children.size()) {
            children.clear();
            stack.pop_back();
            continue;
        }
        std::unique_ptr<DiffResultItem>& child = children[frame.next];
        if (child->children_.empty()) {
            child.reset();
            ++frame.next;
        } else {
            stack.push_back({child.get(), 0});
        }
    }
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
