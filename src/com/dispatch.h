// IDispatch for our dual interfaces without a type library: each interface
// lists its methods and property halves by name and DISPID, and Invoke maps
// the VARIANT arguments onto the C++ parameters.
//
// Rules of Invoke; they follow oleaut32's DispInvoke over a type library,
// except that argument counts must match:
// - A member is found by DISPID and by a kind the flags name: a method for
//   DISPATCH_METHOD, a property get for DISPATCH_PROPERTYGET, a property put
//   for DISPATCH_PROPERTYPUT. Script engines send DISPATCH_METHOD together
//   with DISPATCH_PROPERTYGET, which finds either. A DISPID without a member
//   of a kind asked for answers DISP_E_MEMBERNOTFOUND.
// - A put passes its value as one named argument, DISPID_PROPERTYPUT, first
//   in rgvarg; without it DISP_E_PARAMNOTFOUND. Members have no parameter
//   names, so any other named argument answers DISP_E_NONAMEDARGS.
// - [in] arguments are coerced with VariantChangeType; a failure answers its
//   HRESULT with *puArgErr at the argument's index in rgvarg. A left-out
//   argument (VT_ERROR, DISP_E_PARAMNOTFOUND) answers DISP_E_PARAMNOTOPTIONAL.
// - An [out] argument is a VT_BYREF of the parameter's type, or a
//   VT_BYREF|VT_VARIANT; its previous value is released when it is replaced.
//   A null reference reaches the method as a null out-pointer.
// - When the last parameter is [out] and the caller passes one argument less,
//   its value goes to pVarResult, as for [out, retval]; without pVarResult it
//   is released.
// - Out values reach the caller only when the method answers S_OK, as our
//   methods write nothing otherwise. Invoke answers the method's HRESULT,
//   except that a failing method that set error information answers
//   DISP_E_EXCEPTION with the information in *pExcepInfo when the caller
//   gave one (a script shows its description as the error's message). The
//   thread's error information is cleared before each method, so only what
//   the method set is reported. An exception from the method answers as
//   GuardBoundary makes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/automation/bstr.h"
#include "platform/automation/com.h"
#include "platform/automation/com_ptr.h"
#include "platform/automation/variant.h"

namespace tessel {

// The arguments and the result place of one Invoke call. Positions count the
// parameters in declaration order; rgvarg holds them in reverse (a put's
// named value first, so that it is the last position as well).
class DispatchCall {
public:
    DispatchCall(const DISPPARAMS& params, VARIANT* result, UINT* argError)
        : params_(params), result_(result), argError_(argError) {}

    // S_OK when every parameter is passed, or all but a last [out] one.
    HRESULT CheckCount(UINT parameters, bool lastIsOut) const;
    // The [in] argument at position as type, into the empty value.
    HRESULT ReadIn(UINT position, VARTYPE type, VARIANT& value) const;
    // True when the argument at position is a VT_BYREF of type; reference is
    // then its target, which may be null.
    bool ReadReference(UINT position, VARTYPE type, void*& reference) const;
    // Checks the caller's place for the [out] value at position; wanted is
    // false when the caller passed a null reference.
    HRESULT CheckOut(UINT position, VARTYPE type, bool& wanted) const;
    // Takes over the value and hands it to the caller's place for position.
    void DeliverOut(UINT position, UniqueVariant value) const;

    // The arguments are read and the method is about to run: a failure from
    // here on is the method's own. Clears the thread's error information.
    void EnterMethod();
    bool methodEntered() const { return methodEntered_; }

private:
    // Null for the [out, retval] place the caller left out.
    VARIANTARG* Argument(UINT position) const;
    HRESULT Fail(UINT position, HRESULT error) const;

    const DISPPARAMS& params_;
    VARIANT* result_;
    UINT* argError_;
    bool methodEntered_ = false;
};

using DispatchInvoker = HRESULT (*)(IDispatch& object, DispatchCall& call);

// What a member is; the values are the DISPATCH_ flags that find it.
enum class DispatchKind : WORD {
    kMethod = DISPATCH_METHOD,
    kPropertyGet = DISPATCH_PROPERTYGET,
    kPropertyPut = DISPATCH_PROPERTYPUT,
};

// One method or one half of a property; the two halves of a property are two
// members with one name and one DISPID.
struct DispatchMember {
    const char* name;  // ASCII, matched regardless of case
    DISPID id;
    DispatchKind kind;
    DispatchInvoker invoke;
};

// The IDispatch methods over a member table. typeInfo is the interface's
// type information, or null while there is none.
HRESULT DispatchGetTypeInfoCount(ITypeInfo* typeInfo, UINT* count);
HRESULT DispatchGetTypeInfo(ITypeInfo* typeInfo, UINT index, ITypeInfo** info);
HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> members, REFIID iid, LPOLESTR* names, UINT count,
                              DISPID* ids);
HRESULT DispatchInvoke(std::span<const DispatchMember> members, IDispatch& object, DISPID id, REFIID iid,
                       WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError);

// How one parameter type crosses Invoke; a type without one cannot be listed.
template <typename Parameter>
struct DispatchParam;

// LONG and 32-bit enumerations cross as VT_I4.
template <typename Value>
concept DispatchLong = std::is_same_v<Value, LONG> || (std::is_enum_v<Value> && sizeof(Value) == sizeof(LONG));

template <DispatchLong Value>
struct DispatchParam<Value> {
    static constexpr bool kOut = false;
    HRESULT Read(const DispatchCall& call, UINT position) {
        UniqueVariant value;
        const HRESULT hr = call.ReadIn(position, VT_I4, value.Get());
        if (SUCCEEDED(hr)) value_ = static_cast<Value>(value.Get().lVal);
        return hr;
    }
    Value Pass() const { return value_; }
    void Deliver(const DispatchCall&, UINT) {}

    Value value_{};
};

// VARIANT_BOOL is SHORT in the SDK as well, so a SHORT parameter would cross
// as VT_BOOL too; our interfaces have none.
template <>
struct DispatchParam<VARIANT_BOOL> {
    static constexpr bool kOut = false;
    HRESULT Read(const DispatchCall& call, UINT position) {
        UniqueVariant value;
        const HRESULT hr = call.ReadIn(position, VT_BOOL, value.Get());
        if (SUCCEEDED(hr)) value_ = value.Get().boolVal;
        return hr;
    }
    VARIANT_BOOL Pass() const { return value_; }
    void Deliver(const DispatchCall&, UINT) {}

    VARIANT_BOOL value_ = VARIANT_FALSE;
};

// A text the method borrows for the call.
template <>
struct DispatchParam<BSTR> {
    static constexpr bool kOut = false;
    HRESULT Read(const DispatchCall& call, UINT position) {
        UniqueVariant value;
        const HRESULT hr = call.ReadIn(position, VT_BSTR, value.Get());
        if (SUCCEEDED(hr)) value_ = Bstr::Attach(value.Release().bstrVal);
        return hr;
    }
    BSTR Pass() const { return value_.Get(); }
    void Deliver(const DispatchCall&, UINT) {}

    Bstr value_;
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
    void Deliver(const DispatchCall& call, UINT position) { call.DeliverOut(position, VariantOfBstr(std::move(value_))); }

    Bstr value_;
};

template <>
struct DispatchParam<VARIANT_BOOL*> : DispatchOutParam<VT_BOOL> {
    VARIANT_BOOL* Pass() { return wanted_ ? &value_ : nullptr; }
    void Deliver(const DispatchCall& call, UINT position) { call.DeliverOut(position, VariantOfBool(value_)); }

    VARIANT_BOOL value_ = VARIANT_FALSE;
};

template <DispatchLong Value>
struct DispatchParam<Value*> : DispatchOutParam<VT_I4> {
    Value* Pass() { return wanted_ ? &value_ : nullptr; }
    void Deliver(const DispatchCall& call, UINT position) {
        call.DeliverOut(position, VariantOfLong(static_cast<LONG>(value_)));
    }

    Value value_{};
};

template <typename Interface>
    requires std::is_base_of_v<IDispatch, Interface>
struct DispatchParam<Interface**> : DispatchOutParam<VT_DISPATCH> {
    Interface** Pass() { return wanted_ ? value_.Put() : nullptr; }
    void Deliver(const DispatchCall& call, UINT position) {
        call.DeliverOut(position, VariantAdoptingDispatch(value_.Detach()));
    }

    ComPtr<Interface> value_;
};

// How a pointer parameter marked [in] crosses Invoke (see InPointer).
template <typename Parameter>
struct DispatchInPointerParam;

// An `[in] BSTR*`: a VT_BYREF|VT_BSTR argument reaches the method as the
// caller's own pointer, any other argument as a pointer to its text.
template <>
struct DispatchInPointerParam<BSTR*> {
    static constexpr bool kOut = false;
    HRESULT Read(const DispatchCall& call, UINT position) {
        void* reference = nullptr;
        if (call.ReadReference(position, VT_BSTR, reference)) {
            pointer_ = static_cast<BSTR*>(reference);
            return S_OK;
        }
        UniqueVariant value;
        const HRESULT hr = call.ReadIn(position, VT_BSTR, value.Get());
        if (SUCCEEDED(hr)) {
            pointer_ = text_.Put();
            *pointer_ = value.Release().bstrVal;
        }
        return hr;
    }
    BSTR* Pass() const { return pointer_; }
    void Deliver(const DispatchCall&, UINT) {}

    Bstr text_;
    BSTR* pointer_ = nullptr;
};

// Marks the pointer parameter at position (counted from 0) as [in], for
// InvokerOf; other pointer parameters are [out]. Combine marks with |.
constexpr std::uint32_t InPointer(unsigned position) { return std::uint32_t{1} << position; }

template <typename Parameter, bool IsInPointer>
using DispatchParamOf = std::conditional_t<IsInPointer, DispatchInPointerParam<Parameter>, DispatchParam<Parameter>>;

template <typename Method>
struct DispatchMethod;

template <typename Interface, typename... Params>
struct DispatchMethod<HRESULT (STDMETHODCALLTYPE Interface::*)(Params...)> {
    template <auto Method, std::uint32_t InPointers>
    static HRESULT Invoke(IDispatch& object, DispatchCall& call) {
        return Call<Method, InPointers>(static_cast<Interface&>(object), call, std::index_sequence_for<Params...>{});
    }

    template <auto Method, std::uint32_t InPointers, std::size_t... Position>
    static HRESULT Call(Interface& object, DispatchCall& call, std::index_sequence<Position...>) {
        using Arguments = std::tuple<DispatchParamOf<Params, ((InPointers >> Position) & 1u) != 0>...>;
        // Led by false, so that a method without parameters has a last one
        // that is not [out].
        constexpr bool outs[] = {false, std::tuple_element_t<Position, Arguments>::kOut...};
        HRESULT hr = call.CheckCount(sizeof...(Params), outs[sizeof...(Params)]);
        if (FAILED(hr)) return hr;
        Arguments arguments;
        // Stops at the first argument the caller got wrong.
        const bool read = (SUCCEEDED(hr = std::get<Position>(arguments).Read(call, Position)) && ...);
        if (!read) return hr;
        call.EnterMethod();
        hr = (object.*Method)(std::get<Position>(arguments).Pass()...);
        if (hr == S_OK) (std::get<Position>(arguments).Deliver(call, Position), ...);
        return hr;
    }
};

// The invoker of a method of a dual interface, for a member table; InPointers
// marks its [in] pointer parameters, as InPointer(0) for `Keep([in] BSTR*)`.
template <auto Method, std::uint32_t InPointers = 0>
constexpr DispatchInvoker InvokerOf() {
    return &DispatchMethod<decltype(Method)>::template Invoke<Method, InPointers>;
}

// The IDispatch part of a dual interface; Derived provides
// `static std::span<const DispatchMember> DispatchMembers()`, and may hide
// TypeInfo with its own to answer the interface's type information.
template <typename Derived, typename Interface>
class DispatchImpl : public Interface {
public:
    // The interface's type information, which the object does not own; null
    // while there is no type library.
    static ITypeInfo* TypeInfo() { return nullptr; }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        return DispatchGetTypeInfoCount(Derived::TypeInfo(), count);
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        return DispatchGetTypeInfo(Derived::TypeInfo(), index, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return DispatchGetIDsOfNames(Derived::DispatchMembers(), iid, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override {
        return DispatchInvoke(Derived::DispatchMembers(), *this, id, iid, flags, params, result, exception,
                              argError);
    }

protected:
    DispatchImpl() = default;
    ~DispatchImpl() = default;
};

}  // namespace tessel
