// The merge-result object of one result item, which the host reads the merge
// decisions through, and how a decision shows in the two tree views.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "com/com_object.h"
#include "com/dispatch.h"
#include "platform/automation/com_ptr.h"
#include "platform/windows/tree_view.h"
#include "com/merge_result_interface.h"
#include "tree/shared_path.h"

namespace tessel {

class DiffResultItem;

// The texts an object copies from its item when it is created.
struct MergeResultTexts {
    std::string name;        // the short-name
    SharedPath path;         // the xpath
    std::string type;        // the tag
    std::string typeInfo;    // type-info
    std::string parentInfo;  // parent-info
};

// Owns one reference to each child; the parent link owns none. An object
// lives as long as anyone holds it: the item, its parent object or the host.
//
// GetParentMergeResult answers S_OK with a null pointer when the object has
// no parent: the object of a top-level item, one made without an item, and
// one whose parent object is gone (a parent clears its children's links when
// it is destroyed, so no destroyed object is ever handed out). A null
// out-pointer answers E_POINTER there, as a required out-pointer in COM.
class ZNodeMergeResult : public DispatchImpl<ZNodeMergeResult, INodeMergeResult> {
public:
    // Empty when memory runs out.
    static ComPtr<ZNodeMergeResult> Create(MergeResultTexts texts = {});

    STDMETHODIMP GetObjectName(BSTR* pVal) override;
    STDMETHODIMP GetObjectPath(BSTR* pVal) override;
    STDMETHODIMP GetObjectState(MergeObjectState* pVal) override;
    STDMETHODIMP GetObjectChildren(LONG index, INodeMergeResult** objectChild) override;
    STDMETHODIMP GetChildCount(LONG* childCount) override;
    STDMETHODIMP GetObjectTypeInfo(BSTR* pVal) override;
    STDMETHODIMP GetObjectType(BSTR* pVal) override;
    STDMETHODIMP GetParentMergeResult(INodeMergeResult** objectParent) override;
    STDMETHODIMP GetParentTypeInfo(BSTR* pVal) override;

    // The core's side, which the host has no way to call.
    void SetState(MergeObjectState state) { state_ = state; }
    const SharedPath& path() const { return texts_.path; }
    // Appends child, which has no parent yet, and becomes its parent.
    void AppendChild(ZNodeMergeResult& child);
    // Takes child out of the children, searching from the last one, and
    // leaves it without a parent.
    void DetachChild(ZNodeMergeResult& child);

    static std::span<const ComInterfaceEntry<ZNodeMergeResult>> Interfaces();
    static std::span<const DispatchMember> DispatchMembers();
    // IDispatch's type information: INodeMergeResult's, from the module's
    // type library; null without one.
    static ITypeInfo* TypeInfo();

protected:
    explicit ZNodeMergeResult(MergeResultTexts texts) : texts_(std::move(texts)) {}
    ~ZNodeMergeResult();

private:
    MergeResultTexts texts_;
    MergeObjectState state_ = KeepWorkspaceObject;
    std::vector<ComPtr<ZNodeMergeResult>> children_;
    ZNodeMergeResult* parent_ = nullptr;
};

// The item's merge-result object. Only the tree gives items their objects,
// so every object an item holds is one of ours.
ZNodeMergeResult* MergeResultOf(const DiffResultItem& item);

// Makes the item's merge-result object, with copies of the short-name,
// xpath, tag, type-info and parent-info, and appends it to the children of
// the parent item's object. A derived xpath is kept as the item's own step
// behind the path of the object of the loaded item above it. Nodes are made top-down, so that object exists;
// should it not, the new object has no parent rather than one made here
// that nobody set a state for. An item keeps the object it already has.
// Null when memory runs out.
ZNodeMergeResult* CreateMergeResult(DiffResultItem& item);

// The state of the item's merge-result object; false when the item has none.
bool ReadMergeState(const DiffResultItem& item, MergeObjectState& state);

// The bold marks of a decision: TVIS_BOLD on the source row when the
// workspace object is kept or merged by import, on the change row when it is
// overwritten or merged by import; 0 where the row is plain.
struct DecisionMarks {
    UINT source;
    UINT change;
};
DecisionMarks DecisionMarksOf(MergeObjectState state);

// Shows the decision in bold: the source row when the workspace object is
// kept or merged by import, the change row when it is overwritten or merged
// by import; any other state clears both. Source row first; when either row
// is null, neither is touched.
void ShowDecision(MergeObjectState state, TreeView& sourceTree, HTREEITEM sourceRow, TreeView& changeTree,
                  HTREEITEM changeRow);

}  // namespace tessel
