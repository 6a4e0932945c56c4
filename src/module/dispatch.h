// IDispatch for our dual interfaces without a type library: each interface
// lists its methods by name and DISPID, and Invoke maps the VARIANT arguments
// onto the C++ parameters.
//
// Argument rules of Invoke:
// - Methods are invoked with DISPATCH_METHOD (alone or with
//   DISPATCH_PROPERTYGET, as Visual Basic does); no named arguments.
// - [in] arguments are coerced with VariantChangeType; a failure answers its
//   HRESULT with *puArgErr at the argument.
// - An [out] argument is a VT_BYREF of the parameter's type, or a
//   VT_BYREF|VT_VARIANT; its previous value is released when it is replaced.
//   A null reference reaches the method as a null out-pointer.
// - When the last parameter is [out] and the caller passes one argument less,
//   its value goes to pVarResult, as for [out, retval]; without pVarResult it
//   is released.
// - Out values reach the caller only when the method answers S_OK, as our
//   methods write nothing otherwise. Invoke answers the method's HRESULT.
#pragma once

#include <cstddef>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/bstr.h"
#include "platform/com.h"
#include "platform/com_ptr.h"

namespace tessel {

// The arguments and the result place of one Invoke call. Positions count the
// parameters in declaration order; rgvarg holds them in reverse.
class DispatchCall {
public:
    DispatchCall(const DISPPARAMS& params, VARIANT* result, UINT* argError)
        : params_(params), result_(result), argError_(argError) {}

    // S_OK when every parameter is passed, or all but a last [out] one.
    HRESULT CheckCount(UINT parameters, bool lastIsOut) const;
    // The [in] argument at position as type, into the empty value.
    HRESULT ReadIn(UINT position, VARTYPE type, VARIANT& value) const;
    // Checks the caller's place for the [out] value at position; wanted is
    // false when the caller passed a null reference.
    HRESULT CheckOut(UINT position, VARTYPE type, bool& wanted) const;
    // Takes over the value and hands it to the caller's place for position.
    void DeliverOut(UINT position, VARIANT& value) const;

private:
    // Null for the [out, retval] place the caller left out.
    VARIANTARG* Argument(UINT position) const;
    HRESULT Fail(UINT position, HRESULT error) const;

    const DISPPARAMS& params_;
    VARIANT* result_;
    UINT* argError_;
};

using DispatchInvoker = HRESULT (*)(IDispatch& object, DispatchCall& call);

struct DispatchMember {
    const char* name;  // ASCII, matched regardless of case
    DISPID id;
    DispatchInvoker invoke;
};

// The IDispatch methods over a member table.
HRESULT DispatchGetTypeInfoCount(UINT* count);
HRESULT DispatchGetTypeInfo(ITypeInfo** info);
HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> members, REFIID iid, LPOLESTR* names, UINT count,
                              DISPID* ids);
HRESULT DispatchInvoke(std::span<const DispatchMember> members, IDispatch& object, DISPID id, REFIID iid,
                       WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argError);

// How one parameter type crosses Invoke; a type without one cannot be listed.
template <typename Parameter>
struct DispatchParam;

template <>
struct DispatchParam<LONG> {
    static constexpr bool kOut = false;
    HRESULT Read(const DispatchCall& call, UINT position) {
        VARIANT value;
        VariantInit(&value);
        const HRESULT hr = call.ReadIn(position, VT_I4, value);
        if (SUCCEEDED(hr)) value_ = value.lVal;
        return hr;
    }
    LONG Pass() const { return value_; }
    void Deliver(const DispatchCall&, UINT) {}

    LONG value_ = 0;
};

// An [out] parameter whose value crosses as a VARIANT of type Type.
template <VARTYPE Type>
struct DispatchOutParam {
    static constexpr bool kOut = true;
    HRESULT Read(const DispatchCall& call, UINT position) { return call.CheckOut(position, Type, wanted_); }

    bool wanted_ = true;
};

template <>
struct DispatchParam<BSTR*> : DispatchOutParam<VT_BSTR> {
    BSTR* Pass() { return wanted_ ? value_.Put() : nullptr; }
    void Deliver(const DispatchCall& call, UINT position) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = value_.Detach();
        call.DeliverOut(position, value);
    }

    Bstr value_;
};

// LONG and 32-bit enumerations cross as VT_I4.
template <typename Value>
    requires(std::is_same_v<Value, LONG> || (std::is_enum_v<Value> && sizeof(Value) == sizeof(LONG)))
struct DispatchParam<Value*> : DispatchOutParam<VT_I4> {
    Value* Pass() { return wanted_ ? &value_ : nullptr; }
    void Deliver(const DispatchCall& call, UINT position) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = static_cast<LONG>(value_);
        call.DeliverOut(position, value);
    }

    Value value_{};
};

template <typename Interface>
    requires std::is_base_of_v<IDispatch, Interface>
struct DispatchParam<Interface**> : DispatchOutParam<VT_DISPATCH> {
    Interface** Pass() { return wanted_ ? value_.Put() : nullptr; }
    void Deliver(const DispatchCall& call, UINT position) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_DISPATCH;
        value.pdispVal = value_.Detach();
        call.DeliverOut(position, value);
    }

    ComPtr<Interface> value_;
};

template <typename Method>
struct DispatchMethod;

template <typename Interface, typename... Params>
struct DispatchMethod<HRESULT (STDMETHODCALLTYPE Interface::*)(Params...)> {
    static constexpr bool LastIsOut() {
        if constexpr (sizeof...(Params) == 0) {
            return false;
        } else {
            constexpr bool outs[] = {DispatchParam<Params>::kOut...};
            return outs[sizeof...(Params) - 1];
        }
    }

    template <auto Method>
    static HRESULT Invoke(IDispatch& object, DispatchCall& call) {
        const HRESULT hr = call.CheckCount(sizeof...(Params), LastIsOut());
        if (FAILED(hr)) return hr;
        return Call<Method>(static_cast<Interface&>(object), call, std::index_sequence_for<Params...>{});
    }

    template <auto Method, std::size_t... Position>
    static HRESULT Call(Interface& object, DispatchCall& call, std::index_sequence<Position...>) {
        std::tuple<DispatchParam<Params>...> arguments;
        HRESULT hr = S_OK;
        // Stops at the first argument the caller got wrong.
        const bool read = (SUCCEEDED(hr = std::get<Position>(arguments).Read(call, Position)) && ...);
        if (!read) return hr;
        hr = (object.*Method)(std::get<Position>(arguments).Pass()...);
        if (hr == S_OK) (std::get<Position>(arguments).Deliver(call, Position), ...);
        return hr;
    }
};

// The invoker of a method of a dual interface, for a member table.
template <auto Method>
constexpr DispatchInvoker InvokerOf() {
    return &DispatchMethod<decltype(Method)>::template Invoke<Method>;
}

// The IDispatch part of a dual interface; Derived provides
// `static std::span<const DispatchMember> DispatchMembers()`.
template <typename Derived, typename Interface>
class DispatchImpl : public Interface {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return DispatchGetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override { return DispatchGetTypeInfo(info); }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return DispatchGetIDsOfNames(Derived::DispatchMembers(), iid, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT* argError) override {
        return DispatchInvoke(Derived::DispatchMembers(), *this, id, iid, flags, params, result, argError);
    }

protected:
    DispatchImpl() = default;
    ~DispatchImpl() = default;
};

}  // namespace tessel
