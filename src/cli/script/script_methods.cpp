/*
 * Describes the automation methods a script can call in one constant table and finds entries in it
 * by name. The parameter arrays come first, and the rows of kMethods refer to them through spans
 * instead of holding copies. Arrays and table are at namespace scope, so the spans, and the
 * entries that FindScriptMethod copies out, stay valid while the program runs. IsOut divides the
 * parameter types into those passed in and those handed back.
 */
#include "cli/script/script_methods.h"

#include <utility>

namespace tessel::cli {
namespace {

using P = ScriptParameter;
using T = ParameterType;

// Pairs of name and value, which let a script write sdDiffJUN where the method takes 2. The value
// 0 has no name here.
constexpr std::pair<const char*, long> kSessionDescriptors[] = {
    {"sdDiffNone", -1}, {"sdDiffQEL", 1}, {"sdDiffJUN", 2}, {"sdDiffWIB", 3}, {"sdDiffYAR", 4},
};

// The one parameter with named values. The others leave enumerators at its empty default,
// including viewMode, which is a kLong as well.
constexpr P kOpenSession[] = {{"sdCurrent", T::kLong, kSessionDescriptors}};
constexpr P kFileName[] = {{"fileName", T::kString}};
constexpr P kSelectedNodeInfo[] = {{"nodeName", T::kOutString}, {"nodeXPath", T::kOutString}};
constexpr P kFileInfo[] = {{"filenameMaster", T::kOutString}, {"filenameModified", T::kOutString}};
constexpr P kContent[] = {{"fileName", T::kOutString}};
// The two sides of the Lock property: reading hands a boolean back, writing takes one in.
constexpr P kLockGet[] = {{"pVal", T::kOutBool}};
constexpr P kLockPut[] = {{"newVal", T::kBool}};
// A string passed in by pointer. Despite the pointer it is not an out parameter, so IsOut answers
// false for it.
constexpr P kObjectName[] = {{"objectName", T::kStringRef}};
constexpr P kMergeResult[] = {{"mergeResult", T::kOutMergeResult}};
constexpr P kNodeType[] = {{"nodeType", T::kOutString}};
constexpr P kFilterInfo[] = {{"bstrUseUUID", T::kOutString}, {"bstrFilter", T::kOutString}};
// The setters' flags go in as kBool. The getters below use the same parameter names with kOutBool,
// so the type is what tells the two apart.
constexpr P kShowChanges[] = {{"showChanges", T::kBool}};
constexpr P kShowAdded[] = {{"showAdded", T::kBool}};
constexpr P kShowRemoved[] = {{"showRemoved", T::kBool}};
constexpr P kShowEqual[] = {{"showEqual", T::kBool}};
constexpr P kGetShowChanges[] = {{"showChanges", T::kOutBool}};
constexpr P kGetShowAdded[] = {{"showAdded", T::kOutBool}};
constexpr P kGetShowRemoved[] = {{"showRemoved", T::kOutBool}};
constexpr P kGetShowEqual[] = {{"showEqual", T::kOutBool}};
constexpr P kIsSelectedChange[] = {{"isNodeOrChildModified", T::kOutBool}};
constexpr P kIsFirstLevel[] = {{"isFirstLevelObject", T::kOutBool}};
// Four flags go in and the text comes back last. The order within an array is the method's own
// parameter order, so entries cannot be rearranged for looks.
constexpr P kSelectedText[] = {{"sourceText", T::kBool}, {"changeText", T::kBool}, {"children", T::kBool},
                               {"selectedOnly", T::kBool}, {"text", T::kOutString}};
// The first three flags of kSelectedText, without selectedOnly and without a text to hand back.
constexpr P kCopyText[] = {{"sourceText", T::kBool}, {"changeText", T::kBool}, {"children", T::kBool}};
constexpr P kHasSelectedItem[] = {{"HasSelectedItem", T::kOutBool}};
constexpr P kShowParentPath[] = {{"showParentPathChanges", T::kBool}};
constexpr P kGetShowParentPath[] = {{"showParentPathChanges", T::kOutBool}};
// Naming takes the tag first, whereas kGroupAndTag has it second. Both parameters are strings, so
// a swap would not show up as a type mismatch.
constexpr P kTagAndName[] = {{"arTag", T::kString}, {"displayName", T::kString}};
// Shared by the inlining, inverse inlining, ignoring and hiding methods, so a change here alters
// all four.
constexpr P kTag[] = {{"arTag", T::kString}};
constexpr P kGroupAndTag[] = {{"groupName", T::kString}, {"arTag", T::kString}};
// The two strings of kFilterInfo followed by a third.
constexpr P kFilterInfo2[] = {
    {"bstrUseUUID", T::kOutString}, {"bstrFilter", T::kOutString}, {"bstrUseUUID2", T::kOutString}};
constexpr P kDocumentFolder[] = {{"bstrCommonDocumentFolder", T::kOutString}};
constexpr P kViewMode[] = {{"viewMode", T::kLong}};

// The script's name and the dispatch name differ only for Lock: get_Lock and put_Lock both go to
// "Lock", and the call kind separates them. Empty braces mean no parameters. A closing true marks
// the last parameter as the call's result, as for get_Lock and GetCommonDocumentFolder. Getters
// such as GetShowChanges leave it false, so their value comes back through an argument.
const ScriptMethod kMethods[] = {
    {"OpenSession", "OpenSession", CallKind::kMethod, kOpenSession},
    {"CloseSession", "CloseSession", CallKind::kMethod, {}},
    {"DisplayDifferences", "DisplayDifferences", CallKind::kMethod, kFileName},
    {"GetSelectedNodeInfo", "GetSelectedNodeInfo", CallKind::kMethod, kSelectedNodeInfo},
    {"GetFileInfo", "GetFileInfo", CallKind::kMethod, kFileInfo},
    {"GetDiffResultContent", "GetDiffResultContent", CallKind::kMethod, kContent},
    {"get_Lock", "Lock", CallKind::kPropertyGet, kLockGet, true},
    {"put_Lock", "Lock", CallKind::kPropertyPut, kLockPut},
    {"KeepWorkspaceAll", "KeepWorkspaceAll", CallKind::kMethod, {}},
    {"KeepWorkspaceObject", "KeepWorkspaceObject", CallKind::kMethod, kObjectName},
    {"OverwriteWorkspaceAll", "OverwriteWorkspaceAll", CallKind::kMethod, {}},
    {"OverwriteWorkspaceObject", "OverwriteWorkspaceObject", CallKind::kMethod, kObjectName},
    {"GetMergeResult", "GetMergeResult", CallKind::kMethod, kMergeResult},
    {"GetSelectedNodeTypeInfo", "GetSelectedNodeTypeInfo", CallKind::kMethod, kNodeType},
    {"GetFilterInfo", "GetFilterInfo", CallKind::kMethod, kFilterInfo},
    {"SetShowChanges", "SetShowChanges", CallKind::kMethod, kShowChanges},
    {"SetShowAdded", "SetShowAdded", CallKind::kMethod, kShowAdded},
    {"SetShowRemoved", "SetShowRemoved", CallKind::kMethod, kShowRemoved},
    {"SetShowEqual", "SetShowEqual", CallKind::kMethod, kShowEqual},
    {"GetShowChanges", "GetShowChanges", CallKind::kMethod, kGetShowChanges},
    {"GetShowAdded", "GetShowAdded", CallKind::kMethod, kGetShowAdded},
    {"GetShowRemoved", "GetShowRemoved", CallKind::kMethod, kGetShowRemoved},
    {"GetShowEqual", "GetShowEqual", CallKind::kMethod, kGetShowEqual},
    {"UpdateView", "UpdateView", CallKind::kMethod, {}},
    {"Clear", "Clear", CallKind::kMethod, {}},
    {"GetIsSelectedChange", "GetIsSelectedChange", CallKind::kMethod, kIsSelectedChange},
    {"GetIsSelectedFirstLevelObject", "GetIsSelectedFirstLevelObject", CallKind::kMethod, kIsFirstLevel},
    {"GetSelectedText", "GetSelectedText", CallKind::kMethod, kSelectedText},
    {"CopySelectedTextToClipboard", "CopySelectedTextToClipboard", CallKind::kMethod, kCopyText},
    {"HasSelectedItem", "HasSelectedItem", CallKind::kMethod, kHasSelectedItem},
    {"SetShowParentPathChanges", "SetShowParentPathChanges", CallKind::kMethod, kShowParentPath},
    {"GetShowParentPathChanges", "GetShowParentPathChanges", CallKind::kMethod, kGetShowParentPath},
    {"AddNaming", "AddNaming", CallKind::kMethod, kTagAndName},
    {"AddInlining", "AddInlining", CallKind::kMethod, kTag},
    {"AddInverseInlining", "AddInverseInlining", CallKind::kMethod, kTag},
    {"AddIgnoring", "AddIgnoring", CallKind::kMethod, kTag},
    {"AddHiding", "AddHiding", CallKind::kMethod, kTag},
    {"AddGrouping", "AddGrouping", CallKind::kMethod, kGroupAndTag},
    {"ClearNaming", "ClearNaming", CallKind::kMethod, {}},
    {"ClearInlining", "ClearInlining", CallKind::kMethod, {}},
    {"ClearInverseInlining", "ClearInverseInlining", CallKind::kMethod, {}},
    {"ClearIgnoring", "ClearIgnoring", CallKind::kMethod, {}},
    {"ClearHiding", "ClearHiding", CallKind::kMethod, {}},
    {"ClearGrouping", "ClearGrouping", CallKind::kMethod, {}},
    {"SerializeResultItems", "SerializeResultItems", CallKind::kMethod, {}},
    {"GetFilterInfo2", "GetFilterInfo2", CallKind::kMethod, kFilterInfo2},
    {"GetCommonDocumentFolder", "GetCommonDocumentFolder", CallKind::kMethod, kDocumentFolder, true},
    {"SetViewMode", "SetViewMode", CallKind::kMethod, kViewMode},
};

}  // namespace

// The span views the table itself, so callers need not keep a copy.
std::span<const ScriptMethod> ScriptMethods() { return kMethods; }

std::optional<ScriptMethod> FindScriptMethod(std::string_view name) {
    // A linear search on the script's name and not the dispatch name: "get_Lock" is found, "Lock"
    // is not. The entry returned is a shallow copy whose pointers and spans still refer to the
    // constants above.
    for (const ScriptMethod& method : kMethods)
        if (name == method.name) return method;
    return std::nullopt;
}

bool IsOut(ParameterType type) {
    // A new out type has to be added here too, or it would be taken for an input.
    return type == ParameterType::kOutString || type == ParameterType::kOutBool ||
           type == ParameterType::kOutMergeResult;
}

}  // namespace tessel::cli
