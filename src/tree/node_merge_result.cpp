#include "tree/node_merge_result.h"

#include "module/guids.h"
#include "result/diff_result_item.h"

namespace tessel {

namespace {

HRESULT CopyText(const std::string& text, BSTR* out) {
    if (out == nullptr) return S_FALSE;
    return NewBstr(text, out);
}

}  // namespace

ComPtr<ZNodeMergeResult> ZNodeMergeResult::Create(MergeResultTexts texts) {
    return ComObject<ZNodeMergeResult>::Create(std::move(texts));
}

ZNodeMergeResult::~ZNodeMergeResult() {
    for (const ComPtr<ZNodeMergeResult>& child : children_) child->parent_ = nullptr;
    // Releasing a child can destroy it and its children in turn, one nested
    // call per level of a deep tree. The outermost destruction on the thread
    // collects the children of all objects destroyed meanwhile instead.
    static thread_local std::vector<ComPtr<ZNodeMergeResult>>* orphans = nullptr;
    if (orphans != nullptr) {
        for (ComPtr<ZNodeMergeResult>& child : children_) orphans->push_back(std::move(child));
        return;
    }
    std::vector<ComPtr<ZNodeMergeResult>> pending = std::move(children_);
    orphans = &pending;
    while (!pending.empty()) {
        ComPtr<ZNodeMergeResult> next = std::move(pending.back());
        pending.pop_back();
        next.Reset();
    }
    orphans = nullptr;
}

void ZNodeMergeResult::AppendChild(ZNodeMergeResult& child) {
    children_.emplace_back(&child);
    child.parent_ = this;
}

STDMETHODIMP ZNodeMergeResult::GetObjectName(BSTR* pVal) { return CopyText(texts_.name, pVal); }
STDMETHODIMP ZNodeMergeResult::GetObjectPath(BSTR* pVal) { return CopyText(texts_.path, pVal); }
STDMETHODIMP ZNodeMergeResult::GetObjectTypeInfo(BSTR* pVal) { return CopyText(texts_.typeInfo, pVal); }
STDMETHODIMP ZNodeMergeResult::GetObjectType(BSTR* pVal) { return CopyText(texts_.type, pVal); }
STDMETHODIMP ZNodeMergeResult::GetParentTypeInfo(BSTR* pVal) { return CopyText(texts_.parentInfo, pVal); }

STDMETHODIMP ZNodeMergeResult::GetObjectState(MergeObjectState* pVal) {
    if (pVal == nullptr) return S_FALSE;
    *pVal = state_;
    return S_OK;
}

STDMETHODIMP ZNodeMergeResult::GetObjectChildren(LONG index, INodeMergeResult** objectChild) {
    if (objectChild == nullptr || index < 0 || static_cast<std::size_t>(index) >= children_.size()) return S_FALSE;
    ComPtr<INodeMergeResult> child(children_[static_cast<std::size_t>(index)].Get());
    *objectChild = child.Detach();
    return S_OK;
}

STDMETHODIMP ZNodeMergeResult::GetChildCount(LONG* childCount) {
    if (childCount == nullptr) return S_FALSE;
    *childCount = static_cast<LONG>(children_.size());
    return S_OK;
}

STDMETHODIMP ZNodeMergeResult::GetParentMergeResult(INodeMergeResult** objectParent) {
    if (objectParent == nullptr) return E_POINTER;
    ComPtr<INodeMergeResult> parent(parent_);
    *objectParent = parent.Detach();
    return S_OK;
}

std::span<const ComInterfaceEntry<ZNodeMergeResult>> ZNodeMergeResult::Interfaces() {
    static const ComInterfaceEntry<ZNodeMergeResult> entries[] = {
        InterfaceEntry<ZNodeMergeResult, INodeMergeResult>(IID_INodeMergeResult),
        InterfaceEntry<ZNodeMergeResult, IDispatch>(IID_IDispatch),
    };
    return entries;
}

std::span<const DispatchMember> ZNodeMergeResult::DispatchMembers() {
    static constexpr DispatchMember members[] = {
        {"GetObjectName", 1, InvokerOf<&INodeMergeResult::GetObjectName>()},
        {"GetObjectPath", 2, InvokerOf<&INodeMergeResult::GetObjectPath>()},
        {"GetObjectState", 3, InvokerOf<&INodeMergeResult::GetObjectState>()},
        {"GetObjectChildren", 4, InvokerOf<&INodeMergeResult::GetObjectChildren>()},
        {"GetChildCount", 5, InvokerOf<&INodeMergeResult::GetChildCount>()},
        {"GetObjectTypeInfo", 6, InvokerOf<&INodeMergeResult::GetObjectTypeInfo>()},
        {"GetObjectType", 7, InvokerOf<&INodeMergeResult::GetObjectType>()},
        {"GetParentMergeResult", 8, InvokerOf<&INodeMergeResult::GetParentMergeResult>()},
        {"GetParentTypeInfo", 9, InvokerOf<&INodeMergeResult::GetParentTypeInfo>()},
    };
    return members;
}

bool ReadMergeState(const DiffResultItem& item, MergeObjectState& state) {
    ZNodeMergeResult* object = item.mergeResult();
    return object != nullptr && object->GetObjectState(&state) == S_OK;
}

void ShowDecision(MergeObjectState state, TreeView& sourceTree, HTREEITEM sourceRow, TreeView& changeTree,
                  HTREEITEM changeRow) {
    if (sourceRow == nullptr || changeRow == nullptr) return;
    const bool sourceBold = state == KeepWorkspaceObject || state == MergeWorkspaceObjectImport;
    const bool changeBold = state == OverwriteWorkspaceObject || state == MergeWorkspaceObjectImport;
    sourceTree.SetItemState(sourceRow, sourceBold ? TVIS_BOLD : 0, TVIS_BOLD);
    changeTree.SetItemState(changeRow, changeBold ? TVIS_BOLD : 0, TVIS_BOLD);
}

}  // namespace tessel
