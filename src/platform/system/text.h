// Conversion between the internal UTF-8 text and the UTF-16 of the COM
// boundary. Malformed input never fails: each bad sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace tessel {

std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

// Appends code point c (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The longest prefix of at most maxBytes bytes that does not end inside a
// multi-byte sequence.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes);

}  // namespace tessel
