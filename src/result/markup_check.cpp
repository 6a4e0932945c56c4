#include "result/markup_check.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "result/markup_byte_scan.h"

namespace tessel {
namespace {

// How the bytes form code units. Only units below 0x80 can be markup; every
// other character is read as kOther.
enum class Form {
    kBytes,      // UTF-8, ISO-8859-*, EUC-*: no byte of a non-ASCII character is below 0x80
    kSjisPairs,  // Shift_JIS: a lead byte takes the next byte with it, which may be below 0x80
    kWidePairs,  // GBK, GB18030, Big5: as Shift_JIS with other lead bytes
    kIso2022Jp,  // ASCII until an escape switches to pairs of 7-bit bytes
    kUtf16Le,
    kUtf16Be,
    kUcs4Le,
    kUcs4Be,
};

constexpr std::uint32_t kOther = 0x100;

bool IsSpace(std::uint32_t unit) { return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r'; }

// Reads one code unit after another, as a parser of the form would.
class UnitReader {
public:
    UnitReader(std::string_view bytes, std::size_t start, Form form) : bytes_(bytes), at_(start), form_(form) {}

    bool AtEnd() const { return at_ >= bytes_.size(); }
    std::size_t offset() const { return at_; }
    // False after an escape sequence that ISO-2022-JP does not have.
    bool readable() const { return readable_; }
    // The unit starting at offset() is the first byte of a character, not
    // part of an escape sequence or the second half of a pair.
    bool startsCharacter() const { return startsCharacter_; }

    std::uint32_t Next() {
        startsCharacter_ = true;
        const auto byte = [&](std::size_t i) {
            return at_ + i < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_ + i]) : 0u;
        };
        const std::uint32_t b = byte(0);
        switch (form_) {
            case Form::kBytes:
                ++at_;
                // A UTF-8 continuation byte starts no character.
                startsCharacter_ = b < 0x80 || b >= 0xC0;
                return b < 0x80 ? b : kOther;
            case Form::kSjisPairs:
                at_ += ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
                return b < 0x80 ? b : kOther;
            case Form::kWidePairs:
                at_ += (b >= 0x81 && b <= 0xFE) ? 2 : 1;
                return b < 0x80 ? b : kOther;
            case Form::kIso2022Jp: return NextIso2022Jp(byte);
            case Form::kUtf16Le:
            case Form::kUtf16Be: {
                const std::uint32_t unit = form_ == Form::kUtf16Le ? (byte(1) << 8 | b) : (b << 8 | byte(1));
                at_ += 2;
                startsCharacter_ = unit < 0xDC00 || unit > 0xDFFF;
                return unit < 0x80 ? unit : kOther;
            }
            case Form::kUcs4Le:
            case Form::kUcs4Be: {
                const std::uint32_t unit = form_ == Form::kUcs4Le
                                               ? (byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | b)
                                               : (b << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
                at_ += 4;
                return unit < 0x80 ? unit : kOther;
            }
        }
        return kOther;
    }

private:
    template <typename Byte>
    std::uint32_t NextIso2022Jp(const Byte& byte) {
        const std::uint32_t b = byte(0);
        if (b == 0x1B) {
            // ESC ( B and ESC ( J: ASCII and JIS Roman, the same markup
            // characters; ESC $ @ and ESC $ B: pairs. Nothing else is read.
            const std::uint32_t b1 = byte(1);
            const std::uint32_t b2 = byte(2);
            if (b1 == '(' && (b2 == 'B' || b2 == 'J')) {
                pairs_ = false;
            } else if (b1 == '$' && (b2 == '@' || b2 == 'B')) {
                pairs_ = true;
            } else {
                readable_ = false;
            }
            at_ += 3;
            startsCharacter_ = false;
            return kOther;
        }
        if (b == 0x0E || b == 0x0F) readable_ = false;
        // Controls stand for themselves in either set, as converters read them.
        if (!pairs_ || b < 0x21 || b == 0x7F) {
            ++at_;
            return b < 0x80 ? b : kOther;
        }
        at_ += 2;
        return kOther;
    }

    std::string_view bytes_;
    std::size_t at_;
    Form form_;
    bool pairs_ = false;
    bool readable_ = true;
    bool startsCharacter_ = true;
};

// ---- the encoding -----------------------------------------------------------

struct Detected {
    Form form = Form::kBytes;
    std::size_t start = 0;  // after a byte order mark
    bool byteOrderMark = false;
    const char* signature = nullptr;  // set when the first bytes show an encoding that is not read
};

// The byte order mark or, without one, what the first bytes of "<?xml" show.
Detected Detect(std::string_view bytes) {
    const auto starts = [&](std::string_view prefix) { return bytes.starts_with(prefix); };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return {Form::kBytes, 3, true};
    if (starts("\xFF\xFE\0\0"sv)) return {Form::kUcs4Le, 4, true};
    if (starts("\0\0\xFE\xFF"sv)) return {Form::kUcs4Be, 4, true};
    if (starts("\xFF\xFE"sv)) return {Form::kUtf16Le, 2, true};
    if (starts("\xFE\xFF"sv)) return {Form::kUtf16Be, 2, true};
    if (starts("<\0\0\0"sv)) return {Form::kUcs4Le};
    if (starts("\0\0\0<"sv)) return {Form::kUcs4Be};
    if (starts("<\0"sv)) return {Form::kUtf16Le};
    if (starts("\0<"sv)) return {Form::kUtf16Be};
    if (starts("\x4C\x6F\xA7\x94"sv)) return {Form::kBytes, 0, false, "EBCDIC"};
    return {};
}

// The value of the encoding pseudo-attribute of the XML declaration at the
// reader's position, or nothing when there is no declaration or it names none.
std::optional<std::string> DeclaredEncoding(UnitReader reader) {
    std::string declaration;
    while (!reader.AtEnd() && declaration.size() < 1024) {
        const std::uint32_t unit = reader.Next();
        declaration += unit < 0x80 ? static_cast<char>(unit) : '?';
        if (declaration.ends_with("?>")) break;
    }
    if (!declaration.starts_with("<?xml") || declaration.size() < 6 || !IsSpace(declaration[5])) return std::nullopt;
    std::size_t at = 5;
    const auto skipSpace = [&] {
        while (at < declaration.size() && IsSpace(static_cast<unsigned char>(declaration[at]))) ++at;
    };
    for (;;) {
        skipSpace();
        const std::size_t nameStart = at;
        while (at < declaration.size() && declaration[at] != '=' && !IsSpace(static_cast<unsigned char>(declaration[at])) &&
               declaration[at] != '?')
            ++at;
        const std::string_view name = std::string_view(declaration).substr(nameStart, at - nameStart);
        skipSpace();
        if (name.empty() || at >= declaration.size() || declaration[at] != '=') return std::nullopt;
        ++at;
        skipSpace();
        if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::nullopt;
        const std::size_t close = declaration.find(declaration[at], at + 1);
        if (close == std::string::npos) return std::nullopt;
        if (name == "encoding") return declaration.substr(at + 1, close - at - 1);
        at = close + 1;
    }
}

std::string Normalised(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '_') c = '-';
    }
    return name;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names, bool prefixes = false) {
    for (std::string_view candidate : names) {
        if (prefixes ? name.starts_with(candidate) : name == candidate) return true;
    }
    return false;
}

// The form in which a file without a wider form is read under the declared
// encoding, or nothing for an encoding the check cannot read.
std::optional<Form> NarrowForm(const std::string& encoding) {
    if (IsOneOf(encoding, {"UTF-8", "UTF8", "US-ASCII", "ASCII", "EUC-JP", "EUC-KR", "EUC-CN", "GB2312"}) ||
        IsOneOf(encoding, {"ISO-8859-", "ISO8859-", "LATIN", "WINDOWS-125", "CP125", "KOI8-"}, true)) {
        return Form::kBytes;
    }
    if (IsOneOf(encoding, {"SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J"})) return Form::kSjisPairs;
    if (IsOneOf(encoding, {"GBK", "CP936", "GB18030", "BIG5", "BIG5-HKSCS", "CP950"})) return Form::kWidePairs;
    if (encoding == "ISO-2022-JP") return Form::kIso2022Jp;
    return std::nullopt;
}

// Whether a file of a wider form may declare the encoding: only as what it is.
bool FitsWideForm(const std::string& encoding, Form form) {
    if (form == Form::kUtf16Le || form == Form::kUtf16Be)
        return IsOneOf(encoding, {"UTF-16", "UTF16", "UCS-2", "UCS2", "ISO-10646-UCS-2", "UNICODE"}, true);
    return IsOneOf(encoding, {"UCS-4", "UCS4", "UTF-32", "UTF32", "ISO-10646-UCS-4"}, true);
}

// The place of the unit at offset, counted as a parser counts lines.
void Locate(std::string_view bytes, const Detected& detected, Form form, std::size_t offset, MarkupFinding& finding) {
    UnitReader reader(bytes, detected.start, form);
    long line = 1;
    long column = 1;
    bool afterReturn = false;
    while (!reader.AtEnd() && reader.offset() < offset) {
        const std::uint32_t unit = reader.Next();
        const bool counts = reader.startsCharacter();
        if (unit == '\n' && afterReturn) {
            afterReturn = false;
            continue;
        }
        afterReturn = unit == '\r';
        if (unit == '\n' || unit == '\r') {
            ++line;
            column = 1;
        } else if (counts) {
            ++column;
        }
    }
    finding.line = line;
    finding.column = column;
}

// ---- the markup -------------------------------------------------------------

enum class State {
    kText,
    kOpen,          // after "<"
    kBang,          // after "<!"
    kExpect,        // in the middle of a keyword after "<!"
    kTag,           // inside a start tag, outside attribute values
    kAfterEquals,   // after an attribute's "="
    kValue,         // inside a quoted attribute value
    kEndTag,
    kComment,
    kCdata,
    kPi,
    kDeclaration,  // "<!" followed by no keyword: until ">"
};

// Where, from at, the next byte that the state acts on can be: the units
// between are skipped unread. In the forms of pairs every markup character
// is one byte below 0x40, never the second byte of a pair.
std::size_t SkipAhead(std::string_view bytes, std::size_t at, State state, std::uint32_t quote) {
    const auto find = [&](char c) {
        const void* next = std::memchr(bytes.data() + at, c, bytes.size() - at);
        return next == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(next) - bytes.data());
    };
    switch (state) {
        case State::kText: return find('<');
        case State::kValue: return find(static_cast<char>(quote));
        case State::kTag:
            while (at < bytes.size() && bytes[at] != '=' && bytes[at] != '>' && bytes[at] != '<') ++at;
            return at;
        default: return at;
    }
}

// Reads every unit in turn; with skip, a form of pairs skips the units no
// state acts on.
MarkupRefusal Scan(std::string_view bytes, std::size_t start, Form form, bool skip) {
    UnitReader reader(bytes, start, form);
    skip = skip && (form == Form::kSjisPairs || form == Form::kWidePairs);
    State state = State::kText;
    std::size_t tagStart = 0;
    std::size_t attributes = 0;
    std::uint32_t quote = 0;
    unsigned run = 0;  // trailing "-", "]" or "?" units in a comment, CDATA section or instruction
    const char* expect = nullptr;
    State expected = State::kDeclaration;
    bool doctype = false;
    while (!reader.AtEnd()) {
        if (skip) {
            const std::size_t next = SkipAhead(bytes, reader.offset(), state, quote);
            if (next >= bytes.size()) break;
            if (next != reader.offset()) reader = UnitReader(bytes, next, form);
        }
        const std::size_t at = reader.offset();
        const std::uint32_t unit = reader.Next();
        if (!reader.readable()) return {MarkupFinding::Kind::kUnreadableEncoding, at};
        switch (state) {
            case State::kText:
                if (unit == '<') {
                    state = State::kOpen;
                    tagStart = at;
                }
                break;
            case State::kOpen:
                attributes = 0;
                if (unit == '!') {
                    state = State::kBang;
                } else if (unit == '?') {
                    state = State::kPi;
                    run = 0;
                } else if (unit == '/') {
                    state = State::kEndTag;
                } else if (unit == '<') {
                    tagStart = at;
                } else if (unit == '>') {
                    state = State::kText;
                } else {
                    state = unit == '=' ? State::kAfterEquals : State::kTag;
                    attributes = unit == '=' ? 1 : 0;
                }
                break;
            case State::kBang:
                state = State::kExpect;
                doctype = unit == 'D';
                if (unit == '-') {
                    expect = "-";
                    expected = State::kComment;
                } else if (unit == '[') {
                    expect = "CDATA[";
                    expected = State::kCdata;
                } else if (unit == 'D') {
                    expect = "OCTYPE";
                    expected = State::kDeclaration;
                } else {
                    state = unit == '>' ? State::kText : State::kDeclaration;
                }
                break;
            case State::kExpect:
                if (unit != static_cast<unsigned char>(*expect)) {
                    state = unit == '>' ? State::kText : State::kDeclaration;
                    break;
                }
                if (*++expect == '\0') {
                    if (doctype) return {MarkupFinding::Kind::kDoctype, tagStart};
                    state = expected;
                    run = 0;
                }
                break;
            case State::kTag:
            case State::kAfterEquals:
                if (unit == '=') {
                    if (++attributes > kMaxAttributes) return {MarkupFinding::Kind::kTooManyAttributes, tagStart};
                    state = State::kAfterEquals;
                } else if (unit == '>') {
                    state = State::kText;
                } else if (unit == '<') {
                    state = State::kOpen;
                    tagStart = at;
                } else if (state == State::kAfterEquals && (unit == '"' || unit == '\'')) {
                    state = State::kValue;
                    quote = unit;
                } else if (!IsSpace(unit)) {
                    state = State::kTag;
                }
                break;
            case State::kValue:
                if (unit == quote) state = State::kTag;
                break;
            case State::kEndTag:
            case State::kDeclaration:
                if (unit == '>') {
                    state = State::kText;
                } else if (unit == '<') {
                    state = State::kOpen;
                    tagStart = at;
                }
                break;
            case State::kComment:
            case State::kCdata:
            case State::kPi: {
                const std::uint32_t closer = state == State::kComment ? '-' : state == State::kCdata ? ']' : '?';
                const unsigned needed = state == State::kPi ? 1 : 2;
                if (unit == '>' && run >= needed) state = State::kText;
                run = unit == closer ? run + 1 : 0;
                break;
            }
        }
    }
    return {};
}

MarkupFinding Check(std::string_view bytes, bool shortcuts) {
    const Detected detected = Detect(bytes);
    MarkupFinding finding;
    if (detected.signature != nullptr) {
        finding.kind = MarkupFinding::Kind::kUnreadableEncoding;
        finding.encoding = detected.signature;
        finding.line = 1;
        finding.column = 1;
        return finding;
    }
    const std::optional<std::string> declared = DeclaredEncoding(UnitReader(bytes, detected.start, detected.form));
    std::optional<Form> form = detected.form;
    if (declared) {
        const std::string encoding = Normalised(*declared);
        if (detected.form != Form::kBytes) {
            if (!FitsWideForm(encoding, detected.form)) form.reset();
        } else if (detected.byteOrderMark) {
            if (encoding != "UTF-8" && encoding != "UTF8") form.reset();
        } else {
            form = NarrowForm(encoding);
        }
    }
    if (!form) {
        finding.kind = MarkupFinding::Kind::kUnreadableEncoding;
        finding.encoding = *declared;
        finding.line = 1;
        finding.column = 1;
        return finding;
    }
    const MarkupRefusal refusal = shortcuts && *form == Form::kBytes ? ScanByteMarkup(bytes, detected.start)
                                                                     : Scan(bytes, detected.start, *form, shortcuts);
    if (refusal.kind == MarkupFinding::Kind::kNone) return finding;
    finding.kind = refusal.kind;
    if (refusal.kind == MarkupFinding::Kind::kUnreadableEncoding) finding.encoding = *declared;
    Locate(bytes, detected, *form, refusal.offset, finding);
    return finding;
}

}  // namespace

MarkupFinding CheckMarkup(std::string_view bytes) { return Check(bytes, true); }

MarkupFinding CheckMarkupUnitByUnit(std::string_view bytes) { return Check(bytes, false); }

}  // namespace tessel
