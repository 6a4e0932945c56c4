// The markup check's scan of files whose every byte is one code unit (UTF-8
// and the encodings whose non-ASCII bytes are all 0x80 or above). Reading
// unit after unit, each step waits for the one before; this scan instead
// classifies 64 bytes at a time into bit masks, independent of any state,
// and walks from one "<", "=" or ">" to the next through the masks, so that
// it costs little more than reading the file once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "result/markup_check.h"

namespace tessel {

// The offset at which the markup is refused, and why.
struct MarkupRefusal {
    MarkupFinding::Kind kind = MarkupFinding::Kind::kNone;
    std::size_t offset = 0;
};

// The first refusal in bytes from start on: a start tag with more than
// kMaxAttributes attributes or a document type declaration, at the "<" that
// opens it. Reads the markup as the unit-by-unit scan of CheckMarkup does.
MarkupRefusal ScanByteMarkup(std::string_view bytes, std::size_t start);

// Of 64 bytes, bit i standing for byte i.
struct ByteClasses {
    std::uint64_t stops = 0;  // "<", "=" and ">"
    std::uint64_t doubleQuotes = 0;
    std::uint64_t singleQuotes = 0;
};

// The classes of the 64 bytes at bytes, with the processor's vector
// instructions where it has them (SSE2).
ByteClasses ClassifyBytes(const char* bytes);

// The same in plain C++, eight bytes at a time, for processors without them.
ByteClasses ClassifyBytesPortable(const char* bytes);

}  // namespace tessel
