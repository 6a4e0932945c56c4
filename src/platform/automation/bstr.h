// An owned BSTR, and the conversions between it and internal UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/automation/com.h"

namespace tessel {

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8);
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        if (this != &other) {
            Reset();
            text_ = std::exchange(other.text_, nullptr);
        }
        return *this;
    }
    ~Bstr() { Reset(); }

    // Adopts a BSTR that the caller owns.
    static Bstr Attach(BSTR text) {
        Bstr result;
        result.text_ = text;
        return result;
    }
    BSTR Detach() { return std::exchange(text_, nullptr); }
    void Reset() { SysFreeString(std::exchange(text_, nullptr)); }
    BSTR* Put() {
        Reset();
        return &text_;
    }

    BSTR Get() const { return text_; }
    UINT Length() const { return SysStringLen(text_); }
    // A null BSTR is the empty string.
    std::string Utf8() const;

private:
    BSTR text_ = nullptr;
};

// Converts a BSTR (null counts as empty) to UTF-8.
std::string Utf8FromBstr(BSTR text);

// Writes a new BSTR with the text to *out; E_OUTOFMEMORY when none is to be had.
HRESULT NewBstr(std::string_view utf8, BSTR* out);

}  // namespace tessel
