#include "com/dispatch.h"

#include "platform/automation/boundary.h"

namespace tessel {

namespace {

char32_t FoldAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// Member names are ASCII; OLE matches names regardless of case.
bool SameName(const char* member, const OLECHAR* name) {
    // The cast to unsigned char keeps a char above 0x7F from being sign-extended on its way to
    // char32_t.
    for (; *member != '\0' && *name != 0; ++member, ++name) {
        if (FoldAscii(static_cast<unsigned char>(*member)) != FoldAscii(static_cast<char32_t>(*name))) return false;
    }
    // Both must end together, so a name that is only a prefix of the other does not match.
    return *member == '\0' && *name == 0;
}

const DispatchMember* FindMember(std::span<const DispatchMember> members, DISPID id, WORD flags) {
    for (const DispatchMember& member : members) {
        // One shared bit is enough: flags of DISPATCH_METHOD with DISPATCH_PROPERTYGET find
        // whichever of the two kinds comes first in the table under this id.
        if (member.id == id && (flags & static_cast<WORD>(member.kind)) != 0) return &member;
    }
    return nullptr;
}

// The named arguments oleaut32 accepts for a member of the kind: one
// DISPID_PROPERTYPUT for a put, none otherwise.
HRESULT CheckNamedArguments(DispatchKind kind, const DISPPARAMS& params) {
    if (kind != DispatchKind::kPropertyPut) return params.cNamedArgs == 0 ? S_OK : DISP_E_NONAMEDARGS;
    // The count is tested first because rgdispidNamedArgs may be null when there are no named
    // arguments.
    if (params.cNamedArgs == 0 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
    return params.cNamedArgs == 1 ? S_OK : DISP_E_NONAMEDARGS;
}

// Moves the error information the failed method set on the thread into
// exception; the failure itself when it set none.
HRESULT ReportException(HRESULT failure, EXCEPINFO& exception) {
    ComPtr<IErrorInfo> info;
    // GetErrorInfo takes the object off the thread, so the same error is not reported a second
    // time.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return failure;
    // The structure is overwritten without freeing strings in it. The strings fetched below belong
    // to the caller afterwards.
    exception = EXCEPINFO{};
    info->GetSource(&exception.bstrSource);
    info->GetDescription(&exception.bstrDescription);
    info->GetHelpFile(&exception.bstrHelpFile);
    info->GetHelpContext(&exception.dwHelpContext);
    exception.scode = failure;
    return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT DispatchCall::CheckCount(UINT parameters, bool lastIsOut) const {
    // With two parameters, the last one [out], two arguments or one pass; none or three fail.
    if (params_.cArgs == parameters || (lastIsOut && params_.cArgs + 1 == parameters)) return S_OK;
    return DISP_E_BADPARAMCOUNT;
}

VARIANTARG* DispatchCall::Argument(UINT position) const {
    if (position >= params_.cArgs) return nullptr;
    // With three arguments, position 0 is rgvarg[2] and position 2 is rgvarg[0].
    return &params_.rgvarg[params_.cArgs - 1 - position];
}

HRESULT DispatchCall::Fail(UINT position, HRESULT error) const {
    // The index is the one in rgvarg, not the parameter's position. It needs position below cArgs,
    // or the subtraction wraps around.
    if (argError_ != nullptr) *argError_ = params_.cArgs - 1 - position;
    return error;
}

HRESULT DispatchCall::ReadIn(UINT position, VARTYPE type, VARIANT& value) const {
    VARIANTARG* argument = Argument(position);
    // Visual Basic passes a left-out argument as this error value.
    if (argument->vt == VT_ERROR && argument->scode == DISP_E_PARAMNOTFOUND)
        return Fail(position, DISP_E_PARAMNOTOPTIONAL);
    // The caller's argument stays as it was; value receives a converted copy that the reader then
    // owns. It must be initialised beforehand, as VariantChangeType clears its destination.
    const HRESULT hr = VariantChangeType(&value, argument, 0, type);
    return FAILED(hr) ? Fail(position, hr) : hr;
}

bool DispatchCall::ReadReference(UINT position, VARTYPE type, void*& reference) const {
    const VARIANTARG* argument = Argument(position);
    // Only the exact type matches. A VT_BYREF|VT_VARIANT answers false, and the reader falls back
    // to conversion through ReadIn.
    if (argument->vt != (VT_BYREF | type)) return false;
    reference = argument->byref;
    return true;
}

HRESULT DispatchCall::CheckOut(UINT position, VARTYPE type, bool& wanted) const {
    const VARIANTARG* argument = Argument(position);
    // The value is wanted even without a result place, so the method still gets a valid
    // out-pointer and DeliverOut disposes of the value.
    if (argument == nullptr) {
        wanted = true;
        return S_OK;
    }
    if (argument->vt != (VT_BYREF | type) && argument->vt != (VT_BYREF | VT_VARIANT))
        return Fail(position, DISP_E_TYPEMISMATCH);
    wanted = argument->byref != nullptr;
    return S_OK;
}

void DispatchCall::DeliverOut(UINT position, UniqueVariant value) const {
    VARIANTARG* argument = Argument(position);
    if (argument == nullptr) {
        if (result_ != nullptr) *result_ = value.Release();
        return;
    }
    // The caller passed a null reference: a method may still answer S_OK
    // (the flag getters do), there is nowhere to write, and value goes.
    if (argument->byref == nullptr) return;
    // What the caller's place held before is the caller's, handed over with
    // the place: it goes with the temporary owner that takes it.
    if (argument->vt == (VT_BYREF | VT_VARIANT)) {
        UniqueVariant::Attach(*argument->pvarVal);
        *argument->pvarVal = value.Release();
        return;
    }
    // A VT_BYREF of the value's own type: CheckOut accepted nothing else.
    switch (value.Type()) {
        case VT_I4: *argument->plVal = value.Get().lVal; break;
        case VT_BOOL: *argument->pboolVal = value.Get().boolVal; break;
        case VT_BSTR: Bstr::Attach(std::exchange(*argument->pbstrVal, value.Release().bstrVal)); break;
        case VT_DISPATCH:
            ComPtr<IDispatch>::Attach(std::exchange(*argument->ppdispVal, value.Release().pdispVal));
            break;
        default: break;
    }
}

void DispatchCall::EnterMethod() {
    // Whatever an earlier call left on the thread is not this method's.
    SetErrorInfo(0, nullptr);
    // Set after the arguments are read, so a failed conversion is never mistaken for a failure of
    // the method.
    methodEntered_ = true;
}

HRESULT DispatchGetTypeInfoCount(ITypeInfo* typeInfo, UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = typeInfo != nullptr ? 1 : 0;
    return S_OK;
}

HRESULT DispatchGetTypeInfo(ITypeInfo* typeInfo, UINT index, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (typeInfo == nullptr || index != 0) return DISP_E_BADINDEX;
    // The caller receives a reference of its own, which it has to release.
    typeInfo->AddRef();
    *info = typeInfo;
    return S_OK;
}

HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> members, REFIID iid, LPOLESTR* names, UINT count,
                              DISPID* ids) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_INVALIDARG;
    // The names after the first would be parameter names, which no member has.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
    for (const DispatchMember& member : members) {
        if (SameName(member.name, names[0])) {
            ids[0] = member.id;
            // Asking for a member plus one parameter name yields the member's id, DISPID_UNKNOWN
            // for the second, and DISP_E_UNKNOWNNAME. The first match suffices, since both halves
            // of a property share one DISPID.
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchInvoke(std::span<const DispatchMember> members, IDispatch& object, DISPID id, REFIID iid,
                       WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    const DispatchMember* found = FindMember(members, id, flags);
    if (found == nullptr) return DISP_E_MEMBERNOTFOUND;
    // Checked before anything reads the arrays; a null array is accepted only with a count of
    // zero.
    if (params == nullptr || (params->cArgs != 0 && params->rgvarg == nullptr) || params->cNamedArgs > params->cArgs ||
        (params->cNamedArgs != 0 && params->rgdispidNamedArgs == nullptr))
        return E_INVALIDARG;
    HRESULT hr = CheckNamedArguments(found->kind, *params);
    if (FAILED(hr)) return hr;
    DispatchCall call(*params, result, argError);
    // The guard covers the reading of arguments and the delivery of results as well as the method
    // itself.
    hr = GuardBoundary([&] { return found->invoke(object, call); });
    // Without the methodEntered test, a bad argument could be reported with error information an
    // earlier call left on the thread.
    if (FAILED(hr) && call.methodEntered() && exception != nullptr) return ReportException(hr, *exception);
    return hr;
}

}  // namespace tessel
