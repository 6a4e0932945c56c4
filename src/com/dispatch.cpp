#include "com/dispatch.h"

#include <string_view>

#include "platform/automation/boundary.h"

namespace tessel {

namespace {

char32_t FoldAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// Member names are ASCII; OLE matches names regardless of case. ours is
// the whole name or, in a list of parameters, one up to its comma.
bool SameName(std::string_view ours, const OLECHAR* name) {
    for (const char c : ours) {
        if (*name == 0 || FoldAscii(static_cast<unsigned char>(c)) != FoldAscii(static_cast<char32_t>(*name)))
            return false;
        ++name;
    }
    return *name == 0;
}

// The position of the parameter called name in the member's list.
DISPID ParameterId(const DispatchMember& member, const OLECHAR* name) {
    std::string_view rest = member.parameters;
    for (DISPID position = 0; !rest.empty(); ++position) {
        const std::size_t comma = rest.find(',');
        if (SameName(rest.substr(0, comma), name)) return position;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return DISPID_UNKNOWN;
}

const DispatchMember* FindMember(std::span<const DispatchMember> members, DISPID id, WORD flags) {
    for (const DispatchMember& member : members) {
        if (member.id == id && (flags & static_cast<WORD>(member.kind)) != 0) return &member;
    }
    return nullptr;
}

// Moves the error information the failed method set on the thread into
// exception; the failure itself when it set none.
HRESULT ReportException(HRESULT failure, EXCEPINFO& exception) {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return failure;
    exception = EXCEPINFO{};
    info->GetSource(&exception.bstrSource);
    info->GetDescription(&exception.bstrDescription);
    info->GetHelpFile(&exception.bstrHelpFile);
    info->GetHelpContext(&exception.dwHelpContext);
    exception.scode = failure;
    return DISP_E_EXCEPTION;
}

}  // namespace

DispatchCall::DispatchCall(const DISPPARAMS& params, bool isPut, VARIANT* result, UINT* argError)
    : params_(params), isPut_(isPut), result_(result), argError_(argError) {
    for (UINT& index : indices_) index = kNone;
}

HRESULT DispatchCall::Arrange(UINT parameters, bool lastIsOut) {
    if (isPut_) {
        bool valueNamed = false;
        for (UINT named = 0; named < params_.cNamedArgs; ++named)
            valueNamed = valueNamed || params_.rgdispidNamedArgs[named] == DISPID_PROPERTYPUT;
        if (!valueNamed) return DISP_E_PARAMNOTFOUND;
    }
    if (params_.cArgs != parameters && !(lastIsOut && params_.cArgs + 1 == parameters)) return DISP_E_BADPARAMCOUNT;
    const UINT positional = params_.cArgs - params_.cNamedArgs;
    for (UINT position = 0; position < positional; ++position) indices_[position] = params_.cArgs - 1 - position;
    for (UINT named = 0; named < params_.cNamedArgs; ++named) {
        const DISPID id = params_.rgdispidNamedArgs[named];
        const bool value = isPut_ && id == DISPID_PROPERTYPUT;
        const UINT position = value ? parameters - 1 : static_cast<UINT>(id);
        // The value of a put is no parameter to name otherwise.
        const UINT nameable = isPut_ ? parameters - 1 : parameters;
        if (!value && (id < 0 || position >= nameable)) return Fail(named, DISP_E_PARAMNOTFOUND);
        if (indices_[position] != kNone) return Fail(named, DISP_E_PARAMNOTFOUND);
        indices_[position] = named;
    }
    for (UINT position = 0; position < parameters; ++position) {
        const bool retvalPlace = lastIsOut && position + 1 == parameters;
        if (indices_[position] == kNone && !retvalPlace) return DISP_E_PARAMNOTOPTIONAL;
    }
    return S_OK;
}

VARIANTARG* DispatchCall::Argument(UINT position) const {
    const UINT index = indices_[position];
    return index == kNone ? nullptr : &params_.rgvarg[index];
}

HRESULT DispatchCall::Fail(UINT index, HRESULT error) const {
    if (argError_ != nullptr) *argError_ = index;
    return error;
}

HRESULT DispatchCall::ReadIn(UINT position, VARTYPE type, VARIANT& value) const {
    VARIANTARG* argument = Argument(position);
    // Visual Basic passes a left-out argument as this error value.
    if (argument->vt == VT_ERROR && argument->scode == DISP_E_PARAMNOTFOUND)
        return Fail(indices_[position], DISP_E_PARAMNOTOPTIONAL);
    const HRESULT hr = VariantChangeType(&value, argument, 0, type);
    return FAILED(hr) ? Fail(indices_[position], hr) : hr;
}

bool DispatchCall::ReadReference(UINT position, VARTYPE type, void*& reference) const {
    const VARIANTARG* argument = Argument(position);
    if (argument->vt != (VT_BYREF | type)) return false;
    reference = argument->byref;
    return true;
}

HRESULT DispatchCall::CheckOut(UINT position, VARTYPE type, bool& wanted) const {
    const VARIANTARG* argument = Argument(position);
    if (argument == nullptr) {
        wanted = true;
        return S_OK;
    }
    if (argument->vt != (VT_BYREF | type) && argument->vt != (VT_BYREF | VT_VARIANT))
        return Fail(indices_[position], DISP_E_TYPEMISMATCH);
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
    typeInfo->AddRef();
    *info = typeInfo;
    return S_OK;
}

HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> members, REFIID iid, LPOLESTR* names, UINT count,
                              DISPID* ids) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
    for (const DispatchMember& member : members) {
        if (!SameName(member.name, names[0])) continue;
        ids[0] = member.id;
        // The names after the first are the member's parameters.
        HRESULT hr = S_OK;
        for (UINT i = 1; i < count; ++i) {
            if (names[i] != nullptr) ids[i] = ParameterId(member, names[i]);
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchInvoke(std::span<const DispatchMember> members, IDispatch& object, DISPID id, REFIID iid,
                       WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    const DispatchMember* found = FindMember(members, id, flags);
    if (found == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (params == nullptr || (params->cArgs != 0 && params->rgvarg == nullptr) || params->cNamedArgs > params->cArgs ||
        (params->cNamedArgs != 0 && params->rgdispidNamedArgs == nullptr))
        return E_INVALIDARG;
    DispatchCall call(*params, found->kind == DispatchKind::kPropertyPut, result, argError);
    const HRESULT hr = GuardBoundary([&] { return found->invoke(object, call); });
    if (FAILED(hr) && call.methodEntered() && exception != nullptr) return ReportException(hr, *exception);
    return hr;
}

}  // namespace tessel
