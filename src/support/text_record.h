// A text kept as one piece of memory: its length, then its bytes. A pointer
// to it is all an item needs to hold for a text.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

namespace tessel {

using TextLength = std::uint32_t;

// The bytes a record of text takes. A record needs no alignment: its length
// is copied out, not read in place.
inline std::size_t TextRecordSize(std::string_view text) {
    if (text.size() > std::numeric_limits<TextLength>::max() - sizeof(TextLength)) throw std::bad_alloc();
    return sizeof(TextLength) + text.size();
}

// Writes the record of text at memory, which holds TextRecordSize(text).
inline const char* WriteTextRecord(void* memory, std::string_view text) {
    const auto length = static_cast<TextLength>(text.size());
    char* record = static_cast<char*>(memory);
    std::memcpy(record, &length, sizeof length);
    if (!text.empty()) std::memcpy(record + sizeof length, text.data(), text.size());
    return record;
}

inline std::string_view ReadTextRecord(const char* record) {
    TextLength length;
    std::memcpy(&length, record, sizeof length);
    return {record + sizeof length, length};
}

// A text that stands in a document's text as it is written there: after a
// quote up to the same quote, or after ">" up to "<" (see
// xml::Element::InText). The document's text ends in a null, as a
// std::string's does.
inline std::string_view ReadTextInPlace(const char* text) {
    const char end = text[-1] == '>' ? '<' : text[-1];
    return {text, static_cast<std::size_t>(std::strchr(text, end) - text)};
}

}  // namespace tessel
