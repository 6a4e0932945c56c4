// An owned VARIANT, cleared when it goes, so that no path of a call leaks
// the text or the reference it holds.
#pragma once

#include <utility>

#include "platform/automation/bstr.h"
#include "platform/automation/com.h"

namespace tessel {

class UniqueVariant {
public:
    UniqueVariant() noexcept { VariantInit(&value_); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    UniqueVariant(UniqueVariant&& other) noexcept : value_(other.Release()) {}
    UniqueVariant& operator=(UniqueVariant&& other) noexcept {
        if (this != &other) {
            Reset();
            value_ = other.Release();
        }
        return *this;
    }
    ~UniqueVariant() { Reset(); }

    // Adopts what a VARIANT the caller owns holds, and leaves it empty.
    static UniqueVariant Attach(VARIANT& value) noexcept {
        UniqueVariant result;
        result.value_ = std::exchange(value, Empty());
        return result;
    }
    // Gives the content away, to a caller's place, and is left empty.
    VARIANT Release() noexcept { return std::exchange(value_, Empty()); }
    void Reset() noexcept { VariantClear(&value_); }
    // Clears what is held and hands out the place for an out-parameter.
    VARIANT* Put() noexcept {
        Reset();
        return &value_;
    }

    VARIANT& Get() noexcept { return value_; }
    const VARIANT& Get() const noexcept { return value_; }
    VARTYPE Type() const noexcept { return value_.vt; }

private:
    static VARIANT Empty() noexcept {
        VARIANT value;
        VariantInit(&value);
        return value;
    }

    VARIANT value_;
};

// VARIANTs of the types our interfaces pass, each owning its content.
inline UniqueVariant VariantOfLong(LONG number) noexcept {
    UniqueVariant value;
    value.Get().vt = VT_I4;
    value.Get().lVal = number;
    return value;
}

inline UniqueVariant VariantOfBool(VARIANT_BOOL flag) noexcept {
    UniqueVariant value;
    value.Get().vt = VT_BOOL;
    value.Get().boolVal = flag;
    return value;
}

inline UniqueVariant VariantOfBstr(Bstr text) noexcept {
    UniqueVariant value;
    value.Get().vt = VT_BSTR;
    value.Get().bstrVal = text.Detach();
    return value;
}

// Adopts the reference the caller holds on object, which may be null.
inline UniqueVariant VariantAdoptingDispatch(IDispatch* object) noexcept {
    UniqueVariant value;
    value.Get().vt = VT_DISPATCH;
    value.Get().pdispVal = object;
    return value;
}

}  // namespace tessel
