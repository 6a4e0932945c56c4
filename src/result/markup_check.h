// A look at a result file's markup before any XML library reads it. Start
// tags with very many attributes cost an XML library time that grows with
// the square of their number, and a document type declaration can hide such
// tags inside entities; both are refused here, in one pass linear in the
// file's size. The pass reads the file's code units as a parser would (UTF-8
// and the encodings whose markup characters are plain ASCII bytes, UTF-16,
// UCS-4, ISO-2022-JP); a file in an encoding it cannot read is refused too,
// since its markup cannot be checked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessel {

// No element of a result has more than eight attributes.
constexpr std::size_t kMaxAttributes = 100;

struct MarkupFinding {
    enum class Kind {
        kNone,
        kTooManyAttributes,  // a start tag with more than kMaxAttributes attributes
        kDoctype,            // a document type declaration
        kUnreadableEncoding, // an encoding the check cannot read, or one declared against the byte order mark
    };
    Kind kind = Kind::kNone;
    // Where the tag or declaration starts (for an encoding: the file's
    // start), 1-based, in characters.
    long line = 0;
    long column = 0;
    // Of kUnreadableEncoding: the encoding as declared or as the first bytes show it.
    std::string encoding;
};

// The first thing in bytes, the whole file, that refuses it; kNone when there is none.
MarkupFinding CheckMarkup(std::string_view bytes);

// The same check reading every code unit in turn, without skipping ahead to
// the bytes that matter; CheckMarkup must answer as it does for every file.
MarkupFinding CheckMarkupUnitByUnit(std::string_view bytes);

}  // namespace tessel
