/*
 * Carries out one script line that names an automation method and prints what came back.
 * RunMethodCall binds the tokens, Call passes them through IDispatch, and PrintOuts writes the
 * code and the [out] values, with the tree of a merge result below. The BoundArguments and the
 * result VARIANT are locals of RunMethodCall, because the printing still reads the places the call
 * filled in. A retval travels in the result VARIANT unless the script wrote null for it; then it
 * is an ordinary by-reference argument.
 */
#include "cli/script/script_call.h"

#include <utility>
#include <vector>

#include "cli/output/escape.h"
#include "cli/output/merge_result_walk.h"
#include "cli/output/result_code.h"
#include "cli/script/script_arguments.h"
#include "com/guids.h"
#include "com/merge_result_interface.h"
#include "platform/automation/excep_info.h"

namespace tessel::cli {
namespace {

std::string Quoted(BSTR text) { return QuotedText(Utf8FromBstr(text)); }

// The text repeats the enumerator letter for letter, so renaming one here changes the scripts'
// output. A value outside the enumeration prints as "?".
const char* StateName(MergeObjectState state) {
    switch (state) {
        case KeepWorkspaceObject: return "KeepWorkspaceObject";
        case OverwriteWorkspaceObject: return "OverwriteWorkspaceObject";
        case MergeWorkspaceObject: return "MergeWorkspaceObject";
        case MergeWorkspaceObjectImport: return "MergeWorkspaceObjectImport";
        case MergeWorksapceObjectLoaded: return "MergeWorksapceObjectLoaded";
    }
    return "?";
}

// The object tree below a call's line, read through the interface alone,
// two spaces per depth.
void PrintMergeResult(std::ostream& out, IDispatch* object) {
    ComPtr<INodeMergeResult> root;
    // An object without this interface prints no tree; the call's own line still shows it as
    // "object".
    if (object == nullptr || FAILED(object->QueryInterface(IID_INodeMergeResult, root.PutVoid()))) return;
    ForEachMergeObject(*root.Get(), 1, [&out](INodeMergeResult& node, int depth) {
        MergeObjectState state{};
        node.GetObjectState(&state);
        const auto text = [&node](HRESULT (STDMETHODCALLTYPE INodeMergeResult::*get)(BSTR*)) {
            return QuotedText(MergeObjectText(node, get));
        };
        // Depth 1 is indented by two spaces, depth 3 by six.
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "state=" << StateName(state)
            << " name=" << text(&INodeMergeResult::GetObjectName) << " type=" << text(&INodeMergeResult::GetObjectType)
            << " path=" << text(&INodeMergeResult::GetObjectPath)
            << " type-info=" << text(&INodeMergeResult::GetObjectTypeInfo)
            << " parent-info=" << text(&INodeMergeResult::GetParentTypeInfo) << "\n";
    });
}

// Invoke as a script engine calls it: by the name's DISPID, the arguments
// last first, a retval to the result. A failure with error information
// reaches a script as an exception; the method's own code is what it reads.
HRESULT Call(IUnknown& control, const ScriptMethod& method, BoundArguments& bound, UniqueVariant& result) {
    std::vector<VARIANTARG> reversed;
    const bool toResult = method.retval && !bound.passedNull.back();
    // The copies are shallow and borrow from bound, which must stay alive and unchanged until
    // Invoke returns. With three values, the last a retval, i runs 1, 0 and the engine order is
    // values[1], values[0].
    for (std::size_t i = bound.values.size() - (toResult ? 1 : 0); i-- > 0;) reversed.push_back(bound.values[i].Get());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    WORD flags = DISPATCH_METHOD;
    if (method.kind == CallKind::kPropertyGet) flags = DISPATCH_PROPERTYGET;
    // By IDispatch's rules a property put names its new value with DISPID_PROPERTYPUT. One named
    // argument belongs to the first entry of rgvarg, which after the reversal is the last
    // parameter.
    if (method.kind == CallKind::kPropertyPut) {
        flags = DISPATCH_PROPERTYPUT;
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }

    ComPtr<IDispatch> dispatch;
    control.QueryInterface(IID_IDispatch, dispatch.PutVoid());
    // Widens char by char, which is right for ASCII names only.
    const std::u16string wideName(method.dispName, method.dispName + std::char_traits<char>::length(method.dispName));
    LPOLESTR names[] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(wideName.c_str()))};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    ExcepInfo exception;
    UINT argError = 0;
    // If the name has no DISPID, Invoke is skipped and the lookup's code is reported, with the
    // [out] places still as they were bound.
    if (SUCCEEDED(hr))
        hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.Put(), exception.Put(), &argError);
    // An scode of 0 says nothing about the cause, so DISP_E_EXCEPTION itself is then kept.
    if (hr == DISP_E_EXCEPTION && exception.Get().scode != 0) hr = exception.Get().scode;
    return hr;
}

// One [out] value as the line shows it; object is set to an object handed out.
void PrintOut(std::ostream& out, ParameterType type, const VARIANT& place, bool fromResult, const VARIANT& result,
              IDispatch*& object) {
    switch (type) {
        case ParameterType::kOutString: {
            // The result's type is checked first, since a failed call may leave it empty. A null
            // BSTR shows as unset, while an allocated string of no length shows as a quoted one.
            const BSTR value = fromResult ? (result.vt == VT_BSTR ? result.bstrVal : nullptr) : *place.pbstrVal;
            out << (value != nullptr ? Quoted(value) : "unset");
            break;
        }
        case ParameterType::kOutBool: {
            // Prints the raw number, so VARIANT_TRUE appears as -1.
            const VARIANT_BOOL value = fromResult ? (result.vt == VT_BOOL ? result.boolVal : kUnsetBool) : *place.pboolVal;
            if (value == kUnsetBool) out << "unset";
            else out << value;
            break;
        }
        default:
            object = *place.ppdispVal;
            out << (object != nullptr ? "object" : "unset");
            break;
    }
}

void PrintOuts(std::ostream& out, const ScriptMethod& method, HRESULT hr, const BoundArguments& bound,
               const UniqueVariant& result) {
    out << method.name << " -> " << ResultCodeText(hr);
    IDispatch* handedOut = nullptr;
    for (std::size_t i = 0; i < method.parameters.size(); ++i) {
        const ScriptParameter& parameter = method.parameters[i];
        if (!IsOut(parameter.type)) continue;
        out << " " << parameter.name << "=";
        // Has to come before PrintOut, which reads through the place's pointer.
        if (bound.passedNull[i]) {
            out << "null";
            continue;
        }
        const bool fromResult = method.retval && i + 1 == method.parameters.size();
        PrintOut(out, parameter.type, bound.values[i].Get(), fromResult, result.Get(), handedOut);
    }
    out << "\n";
    PrintMergeResult(out, handedOut);
}

}  // namespace

// The name must be one FindScriptMethod knows, which FindScriptCommand checks before it chooses
// this runner. Only a binding error is returned; a failing HRESULT is printed as output and the
// script goes on.
std::string RunMethodCall(ScriptContext& context, const ScriptLine& line) {
    const ScriptMethod method = *FindScriptMethod(line.name);
    BoundArguments bound;
    if (std::string error = BindArguments(method, line.tokens, context.folder, bound); !error.empty()) return error;
    UniqueVariant result;
    const HRESULT hr = Call(context.target.Control(), method, bound, result);
    PrintOuts(context.out, method, hr, bound, result);
    return {};
}

}  // namespace tessel::cli
