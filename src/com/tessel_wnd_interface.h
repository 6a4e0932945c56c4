// The control's automation interfaces: seven dual interfaces, each extending
// the one before, all answered by the one control object. The type library's
// IDL declares the same methods in the same slot order, with the DISPIDs
// listed here.
#pragma once

#include <cstdint>

#include "com/merge_result_interface.h"
#include "platform/automation/com.h"

// The kind of session the host opens; only sdDiffQEL (a development session,
// in which merge decisions are made) has an effect of its own.
enum DiffSessionDescriptor : std::int32_t {
    sdDiffNone = -1,
    sdDiffQEL = 1,
    sdDiffJUN = 2,
    sdDiffWIB = 3,
    sdDiffYAR = 4,
};

// Which tree an event came from.
enum TreeIdentifier : std::int32_t {
    tid_Unset = -1,
    tid_Source = 0,
    tid_Change = 1,
};

struct ITesselWnd : IDispatch {
    STDMETHOD(OpenSession)(DiffSessionDescriptor sdCurrent) = 0;                  // DISPID 1
    STDMETHOD(CloseSession)() = 0;                                                // DISPID 2
    STDMETHOD(DisplayDifferences)(BSTR fileName) = 0;                             // DISPID 4
    STDMETHOD(GetSelectedNodeInfo)(BSTR* nodeName, BSTR* nodeXPath) = 0;          // DISPID 5
    STDMETHOD(GetFileInfo)(BSTR* filenameMaster, BSTR* filenameModified) = 0;     // DISPID 6
    STDMETHOD(GetDiffResultContent)(BSTR* fileName) = 0;                          // DISPID 7
    STDMETHOD(get_Lock)(VARIANT_BOOL* pVal) = 0;                                  // DISPID 3, property get
    STDMETHOD(put_Lock)(VARIANT_BOOL newVal) = 0;                                 // DISPID 3, property put

protected:
    ~ITesselWnd() = default;
};

struct ITesselWnd2 : ITesselWnd {
    STDMETHOD(KeepWorkspaceAll)() = 0;                                            // DISPID 8
    STDMETHOD(KeepWorkspaceObject)(BSTR* objectName) = 0;                         // DISPID 9
    STDMETHOD(OverwriteWorkspaceAll)() = 0;                                       // DISPID 10
    STDMETHOD(OverwriteWorkspaceObject)(BSTR* objectName) = 0;                    // DISPID 11
    STDMETHOD(GetMergeResult)(INodeMergeResult** mergeResult) = 0;                // DISPID 12
    STDMETHOD(GetSelectedNodeTypeInfo)(BSTR* nodeType) = 0;                       // DISPID 13
    STDMETHOD(GetFilterInfo)(BSTR* bstrUseUUID, BSTR* bstrFilter) = 0;            // DISPID 14

protected:
    ~ITesselWnd2() = default;
};

struct ITesselWnd3 : ITesselWnd2 {
    STDMETHOD(SetShowChanges)(VARIANT_BOOL showChanges) = 0;                      // DISPID 15
    STDMETHOD(SetShowAdded)(VARIANT_BOOL showAdded) = 0;                          // DISPID 16
    STDMETHOD(SetShowRemoved)(VARIANT_BOOL showRemoved) = 0;                      // DISPID 17
    STDMETHOD(SetShowEqual)(VARIANT_BOOL showEqual) = 0;                          // DISPID 18
    STDMETHOD(GetShowChanges)(VARIANT_BOOL* showChanges) = 0;                     // DISPID 19
    STDMETHOD(GetShowAdded)(VARIANT_BOOL* showAdded) = 0;                         // DISPID 20
    STDMETHOD(GetShowRemoved)(VARIANT_BOOL* showRemoved) = 0;                     // DISPID 21
    STDMETHOD(GetShowEqual)(VARIANT_BOOL* showEqual) = 0;                         // DISPID 22
    STDMETHOD(UpdateView)() = 0;                                                  // DISPID 23
    STDMETHOD(Clear)() = 0;                                                       // DISPID 24
    STDMETHOD(GetIsSelectedChange)(VARIANT_BOOL* isNodeOrChildModified) = 0;      // DISPID 25
    STDMETHOD(GetIsSelectedFirstLevelObject)(VARIANT_BOOL* isFirstLevelObject) = 0;  // DISPID 26
    STDMETHOD(GetSelectedText)(VARIANT_BOOL sourceText, VARIANT_BOOL changeText, VARIANT_BOOL children,
                               VARIANT_BOOL selectedOnly, BSTR* text) = 0;        // DISPID 27
    STDMETHOD(CopySelectedTextToClipboard)(VARIANT_BOOL sourceText, VARIANT_BOOL changeText,
                                           VARIANT_BOOL children) = 0;            // DISPID 28
    STDMETHOD(HasSelectedItem)(VARIANT_BOOL* HasSelectedItem) = 0;                // DISPID 29

protected:
    ~ITesselWnd3() = default;
};

struct ITesselWnd4 : ITesselWnd3 {
    STDMETHOD(SetShowParentPathChanges)(VARIANT_BOOL showParentPathChanges) = 0;  // DISPID 30
    STDMETHOD(GetShowParentPathChanges)(VARIANT_BOOL* showParentPathChanges) = 0;  // DISPID 31

protected:
    ~ITesselWnd4() = default;
};

struct ITesselWnd5 : ITesselWnd4 {
    STDMETHOD(AddNaming)(BSTR arTag, BSTR displayName) = 0;                       // DISPID 50
    STDMETHOD(AddInlining)(BSTR arTag) = 0;                                       // DISPID 51
    STDMETHOD(AddInverseInlining)(BSTR arTag) = 0;                                // DISPID 52
    STDMETHOD(AddIgnoring)(BSTR arTag) = 0;                                       // DISPID 53
    STDMETHOD(AddHiding)(BSTR arTag) = 0;                                         // DISPID 54
    STDMETHOD(AddGrouping)(BSTR groupName, BSTR arTag) = 0;                       // DISPID 55
    STDMETHOD(ClearNaming)() = 0;                                                 // DISPID 56
    STDMETHOD(ClearInlining)() = 0;                                               // DISPID 57
    STDMETHOD(ClearInverseInlining)() = 0;                                        // DISPID 58
    STDMETHOD(ClearIgnoring)() = 0;                                               // DISPID 59
    STDMETHOD(ClearHiding)() = 0;                                                 // DISPID 60
    STDMETHOD(ClearGrouping)() = 0;                                               // DISPID 61
    STDMETHOD(SerializeResultItems)() = 0;                                        // DISPID 62

protected:
    ~ITesselWnd5() = default;
};

struct ITesselWnd6 : ITesselWnd5 {
    STDMETHOD(GetFilterInfo2)(BSTR* bstrUseUUID, BSTR* bstrFilter, BSTR* bstrUseUUID2) = 0;  // DISPID 64
    STDMETHOD(GetCommonDocumentFolder)(BSTR* bstrCommonDocumentFolder) = 0;       // DISPID 65

protected:
    ~ITesselWnd6() = default;
};

struct ITesselWnd7 : ITesselWnd6 {
    STDMETHOD(SetViewMode)(LONG viewMode) = 0;                                    // DISPID 70

protected:
    ~ITesselWnd7() = default;
};
