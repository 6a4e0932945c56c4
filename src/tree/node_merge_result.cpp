/*
 * Makes the objects through which the host reads merge decisions, and turns a decision into bold
 * rows. CreateMergeResult copies an item's texts, hangs the object below that of the parent item
 * and gives it to the item, so a parent has to be done before its children. The state starts as
 * KeepWorkspaceObject, changes through SetState and is read back through GetObjectState.
 * References run downwards only; the plain parent links are cleared when a child is detached or
 * its parent destroyed.
 */
#include "tree/node_merge_result.h"

#include <new>

#include "com/guids.h"
#include "platform/automation/type_library.h"
#include "result/diff_result_item.h"

namespace tessel {

namespace {

HRESULT CopyText(const std::string& text, BSTR* out) {
    if (out == nullptr) return S_FALSE;
    return NewBstr(text, out);
}

// Whether the object's one reference is the one its parent holds.
bool HeldByParentAlone(ZNodeMergeResult& object) {
    // Release answers the count that remains, so the AddRef only serves to ask for it: 1 means
    // that the parent's children_ holds the sole reference.
    object.AddRef();
    return object.Release() == 1;
}

}  // namespace

ComPtr<ZNodeMergeResult> ZNodeMergeResult::Create(MergeResultTexts texts) {
    return ComObject<ZNodeMergeResult>::Create(std::move(texts));
}

ZNodeMergeResult::~ZNodeMergeResult() {
    // Releasing a child could destroy it and its children in turn, one nested
    // call per level of a deep tree. Instead the children that nobody else
    // holds are taken apart first, deepest first, walking down the last
    // children and back up through the parent links: no stack, and no memory,
    // which may have run out. A child someone else holds loses its parent.
    ZNodeMergeResult* node = this;
    // Example: this has the child B, and B has C and D, of which the host still holds D. The walk
    // goes down to B, finds D held elsewhere, clears its parent link and drops it with its own
    // subtree intact. C is held by B alone, so the walk enters it, finds no children, steps back
    // to B and pops C. B is now empty and is popped from this in the same way, and the loop ends.
    while (true) {
        if (!node->children_.empty()) {
            ZNodeMergeResult& child = *node->children_.back().Get();
            if (HeldByParentAlone(child)) {
                node = &child;
                continue;
            }
            child.parent_ = nullptr;
            node->children_.pop_back();
            continue;
        }
        if (node == this) return;
        // The parent is read first, because pop_back destroys node. Its children are gone by then,
        // so its own destructor returns at once.
        ZNodeMergeResult* parent = node->parent_;
        parent->children_.pop_back();
        node = parent;
    }
}

void ZNodeMergeResult::AppendChild(ZNodeMergeResult& child) {
    // The link is set only after this succeeds, so that a child the vector had no memory for does
    // not point at a parent that does not hold it.
    children_.emplace_back(&child);
    child.parent_ = this;
}

void ZNodeMergeResult::DetachChild(ZNodeMergeResult& child) {
    for (auto it = children_.end(); it != children_.begin();) {
        --it;
        if (it->Get() != &child) continue;
        // This comes before the erase, which may release the last reference and destroy child. A
        // child that is not found is left as it was.
        child.parent_ = nullptr;
        children_.erase(it);
        return;
    }
}

STDMETHODIMP ZNodeMergeResult::GetObjectName(BSTR* pVal) { return CopyText(texts_.name, pVal); }
STDMETHODIMP ZNodeMergeResult::GetObjectPath(BSTR* pVal) {
    if (pVal == nullptr) return S_FALSE;
    // Text() makes a new string and may run out of memory, and an exception must not leave a COM
    // method. The null test stands above so that the handler can write to pVal.
    try {
        return CopyText(texts_.path.Text(), pVal);
    } catch (const std::bad_alloc&) {
        *pVal = nullptr;
        return E_OUTOFMEMORY;
    }
}
STDMETHODIMP ZNodeMergeResult::GetObjectTypeInfo(BSTR* pVal) { return CopyText(texts_.typeInfo, pVal); }
STDMETHODIMP ZNodeMergeResult::GetObjectType(BSTR* pVal) { return CopyText(texts_.type, pVal); }
STDMETHODIMP ZNodeMergeResult::GetParentTypeInfo(BSTR* pVal) { return CopyText(texts_.parentInfo, pVal); }

STDMETHODIMP ZNodeMergeResult::GetObjectState(MergeObjectState* pVal) {
    if (pVal == nullptr) return S_FALSE;
    *pVal = state_;
    return S_OK;
}

STDMETHODIMP ZNodeMergeResult::GetObjectChildren(LONG index, INodeMergeResult** objectChild) {
    // S_FALSE also passes SUCCEEDED, and *objectChild is not written with it: a caller has to
    // compare with S_OK before using the pointer.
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
    // parent_ owns no reference, so the ComPtr takes the one that Detach passes on to the caller.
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

ITypeInfo* ZNodeMergeResult::TypeInfo() { return ModuleTypeInfo(IID_INodeMergeResult); }

std::span<const DispatchMember> ZNodeMergeResult::DispatchMembers() {
    static constexpr DispatchMember members[] = {
        {"GetObjectName", 1, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetObjectName>()},
        {"GetObjectPath", 2, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetObjectPath>()},
        {"GetObjectState", 3, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetObjectState>()},
        {"GetObjectChildren", 4, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetObjectChildren>()},
        {"GetChildCount", 5, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetChildCount>()},
        {"GetObjectTypeInfo", 6, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetObjectTypeInfo>()},
        {"GetObjectType", 7, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetObjectType>()},
        {"GetParentMergeResult", 8, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetParentMergeResult>()},
        {"GetParentTypeInfo", 9, DispatchKind::kMethod, InvokerOf<&INodeMergeResult::GetParentTypeInfo>()},
    };
    return members;
}

// The cast is not checked at run time: it relies on no other class's object ever being set on an
// item. The pointer is borrowed, without an added reference, and null stays null.
ZNodeMergeResult* MergeResultOf(const DiffResultItem& item) {
    return static_cast<ZNodeMergeResult*>(item.mergeResult());
}

namespace {

// The object's locator: the item's step behind the locator of the object of
// the nearest loaded item above, or the item's whole locator where no such
// object tells the steps before.
SharedPath PathOf(const DiffResultItem& item) {
    if (!item.derivesXPath()) return SharedPath(item.xpath());
    const DiffResultItem* above = item.parent();
    while (above != nullptr && !above->derivesXPath()) above = above->parent();
    std::string step;
    // With three such items A, B and C below one another, C's object stores C's step and the path
    // of B's object, which in turn stands on A's, so a deep tree does not repeat its upper steps
    // in each object.
    item.AppendXPathStep(step);
    if (above == nullptr) return SharedPath(std::move(step));
    const ZNodeMergeResult* aboveObject = MergeResultOf(*above);
    return aboveObject != nullptr ? SharedPath(aboveObject->path(), std::move(step)) : SharedPath(item.xpath());
}

}  // namespace

ZNodeMergeResult* CreateMergeResult(DiffResultItem& item) {
    // A second call changes nothing, so an object is not appended to its parent twice.
    if (ZNodeMergeResult* existing = MergeResultOf(item)) return existing;
    const ComPtr<ZNodeMergeResult> object = ZNodeMergeResult::Create(
        {std::string(item.shortName()), PathOf(item), std::string(item.tag()), std::string(item.typeInfo()),
         std::string(item.parentInfo())});
    if (!object) return nullptr;
    if (item.parent() != nullptr) {
        if (ZNodeMergeResult* parentObject = MergeResultOf(*item.parent())) parentObject->AppendChild(*object.Get());
    }
    item.SetMergeResult(object.Get());
    // The local reference ends here; the pointer stays good through those that the item and the
    // parent object hold.
    return object.Get();
}

bool ReadMergeState(const DiffResultItem& item, MergeObjectState& state) {
    ZNodeMergeResult* object = MergeResultOf(item);
    return object != nullptr && object->GetObjectState(&state) == S_OK;
}

// KeepWorkspaceObject gives bold on the source side only, OverwriteWorkspaceObject on the change
// side only and MergeWorkspaceObjectImport on both. MergeWorksapceObjectLoaded, which
// UpdateParentDecision sets on a kept parent whose children disagree, meets neither test and gives
// {0, 0}.
DecisionMarks DecisionMarksOf(MergeObjectState state) {
    const bool sourceBold = state == KeepWorkspaceObject || state == MergeWorkspaceObjectImport;
    const bool changeBold = state == OverwriteWorkspaceObject || state == MergeWorkspaceObjectImport;
    return {sourceBold ? UINT{TVIS_BOLD} : 0u, changeBold ? UINT{TVIS_BOLD} : 0u};
}

void ShowDecision(MergeObjectState state, TreeView& sourceTree, HTREEITEM sourceRow, TreeView& changeTree,
                  HTREEITEM changeRow) {
    if (sourceRow == nullptr || changeRow == nullptr) return;
    const DecisionMarks marks = DecisionMarksOf(state);
    // The mask limits the change to the bold bit: a mark of 0 clears bold and leaves the row's
    // other states, such as selection, alone.
    sourceTree.SetItemState(sourceRow, marks.source, TVIS_BOLD);
    changeTree.SetItemState(changeRow, marks.change, TVIS_BOLD);
}

}  // namespace tessel
