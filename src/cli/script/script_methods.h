// The control's automation methods as the script host calls them: each
// method's parameters in declaration order, with their names and how they
// cross IDispatch::Invoke.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tessel::cli {

enum class ParameterType {
    kLong,           // [in] long, or a 32-bit enumeration
    kBool,           // [in] VARIANT_BOOL
    kString,         // [in] BSTR
    kStringRef,      // [in] BSTR*
    kOutString,      // [out] BSTR*
    kOutBool,        // [out] VARIANT_BOOL*
    kOutMergeResult  // [out] INodeMergeResult**
};

struct ScriptParameter {
    const char* name;
    ParameterType type;
    // The enumerators an enumeration's value may be named by, with values.
    std::span<const std::pair<const char*, long>> enumerators = {};
};

enum class CallKind { kMethod, kPropertyGet, kPropertyPut };

struct ScriptMethod {
    const char* name;      // as the script names it
    const char* dispName;  // the name GetIDsOfNames knows
    CallKind kind;
    std::span<const ScriptParameter> parameters;
    // The last parameter is [out, retval]: it comes back as Invoke's result.
    bool retval = false;
};

// Every method, in the order of the interfaces' declarations.
std::span<const ScriptMethod> ScriptMethods();
// The method the script names (exactly as written), or nothing.
std::optional<ScriptMethod> FindScriptMethod(std::string_view name);

// Whether the parameter is one the method hands back.
bool IsOut(ParameterType type);

}  // namespace tessel::cli
