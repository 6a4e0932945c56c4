// The merge-result interface a host reads the merge decisions through. The
// type library's IDL must declare the same methods in the same slot order,
// with the DISPIDs listed here.
#pragma once

#include <cstdint>

#include "platform/automation/com.h"

// What the merge does with the workspace object of an element.
enum MergeObjectState : std::int32_t {
    KeepWorkspaceObject = 0,
    OverwriteWorkspaceObject = 1,
    MergeWorkspaceObject = 2,
    MergeWorkspaceObjectImport = 3,
    MergeWorksapceObjectLoaded = 4,  // the published name, misspelt
};

// Read-only: nothing in the interface changes the object. Out-pointers are
// null-checked: a null one answers S_FALSE and nothing is written, except
// for GetParentMergeResult (see ZNodeMergeResult).
struct INodeMergeResult : IDispatch {
    STDMETHOD(GetObjectName)(BSTR* pVal) = 0;                                   // DISPID 1
    STDMETHOD(GetObjectPath)(BSTR* pVal) = 0;                                   // DISPID 2
    STDMETHOD(GetObjectState)(MergeObjectState* pVal) = 0;                      // DISPID 3
    STDMETHOD(GetObjectChildren)(LONG index, INodeMergeResult** objectChild) = 0;  // DISPID 4
    STDMETHOD(GetChildCount)(LONG* childCount) = 0;                             // DISPID 5
    STDMETHOD(GetObjectTypeInfo)(BSTR* pVal) = 0;                               // DISPID 6
    STDMETHOD(GetObjectType)(BSTR* pVal) = 0;                                   // DISPID 7
    STDMETHOD(GetParentMergeResult)(INodeMergeResult** objectParent) = 0;       // DISPID 8
    STDMETHOD(GetParentTypeInfo)(BSTR* pVal) = 0;                               // DISPID 9

protected:
    ~INodeMergeResult() = default;
};
