/*
 * Converts between UTF-8 and BSTR text, taking lengths from the string's size or SysStringLen
 * rather than from a terminating zero.
 */
#include "platform/automation/bstr.h"

#include "platform/system/text.h"

namespace tessel {

// When the allocation fails text_ is null, which reads as empty.
Bstr::Bstr(std::string_view utf8) { NewBstr(utf8, &text_); }

std::string Bstr::Utf8() const { return Utf8FromBstr(text_); }

std::string Utf8FromBstr(BSTR text) {
    if (text == nullptr) return {};
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
}

HRESULT NewBstr(std::string_view utf8, BSTR* out) {
    const std::u16string wide = Utf16FromUtf8(utf8);
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace tessel
