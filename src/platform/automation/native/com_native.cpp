/*
 * Supplies the parts of OLE automation the core needs where Windows is absent: BSTRs, task memory,
 * VARIANT copying and conversion, and a current error object for each thread. A conversion runs in
 * two stages: ReadScalar reduces the source to an empty, integer, real or text value, and
 * ToInteger, ToBool or ToText builds the target from that, with ParseNumber reading numbers out of
 * text. A VARIANT owns its text or interface reference unless VT_BYREF is set. Copies and
 * conversions are finished in locals before the destination is cleared, so a failed one leaves it
 * as it was.
 */
#include "platform/automation/native/com_native.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ISupportErrorInfo = {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ICreateErrorInfo = {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IEnumConnectionPoints = {0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IEnumConnections = {0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IProvideClassInfo = {0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IProvideClassInfo2 = {0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

// BSTR layout: a 32-bit byte count, then the characters, then a zero character.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Count, characters and terminator together must fit in 32 bits. With two-byte characters the
    // limit is (4294967295 - 4 - 2) / 2 = 2147483644 characters.
    if (length > (0xFFFFFFFFu - sizeof(std::uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    const auto byteCount = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &byteCount, sizeof byteCount);
    // The caller gets the address of the characters, four bytes into the block. SysStringLen and
    // SysFreeString step back by the same four bytes, so they must be given only pointers made
    // here, or null.
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
    // Without a text the caller gets zeroed characters to fill in.
    if (text != nullptr)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    // The terminator is not part of the stored count.
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    // The length ends at the first zero character, so a text with zeros inside it has to go
    // through SysAllocStringLen.
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<OLECHAR>::length(text)));
}

UINT SysStringLen(BSTR text) {
    if (text == nullptr) return 0;
    std::uint32_t bytes;
    // The stored count is in bytes: for "abc" it is 6, and the answer is 3.
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof bytes, sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

void SysFreeString(BSTR text) {
    if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size); }
void CoTaskMemFree(void* memory) { std::free(memory); }

// No class is ever found here. The out-pointer is still set to null, so a caller can pass it to
// CoTaskMemFree whatever the answer.
HRESULT ProgIDFromCLSID(REFCLSID, LPOLESTR* progId) {
    if (progId != nullptr) *progId = nullptr;
    return REGDB_E_CLASSNOTREG;
}

void VariantInit(VARIANT* value) {
    // Clears the whole union too, so a pointer member read before it is set is null.
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr) return E_INVALIDARG;
    // A VT_BYREF variant points at storage that belongs to someone else, so nothing is freed or
    // released for it and only the variant itself is emptied.
    if ((value->vt & VT_BYREF) == 0) {
        switch (value->vt) {
            case VT_BSTR: SysFreeString(value->bstrVal); break;
            case VT_UNKNOWN:
                if (value->punkVal) value->punkVal->Release();
                break;
            case VT_DISPATCH:
                if (value->pdispVal) value->pdispVal->Release();
                break;
            default: break;
        }
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    // Copying a variant onto itself must stop here, as the VariantClear below would release what
    // the source holds.
    if (destination == source) return S_OK;
    // This bitwise copy shares its pointer with the source until the switch gives it a text or a
    // reference of its own. A VT_BYREF stays shared and goes on pointing at the same storage.
    VARIANT copy = *source;
    if ((source->vt & VT_BYREF) == 0) {
        switch (source->vt) {
            case VT_BSTR:
                if (source->bstrVal != nullptr) {
                    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
                    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
                }
                break;
            case VT_UNKNOWN:
                if (copy.punkVal) copy.punkVal->AddRef();
                break;
            case VT_DISPATCH:
                if (copy.pdispVal) copy.pdispVal->AddRef();
                break;
            default: break;
        }
    }
    // The new reference is taken before the old one is dropped, so an object held by both variants
    // cannot be destroyed in between.
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}

namespace {

// The bytes a VT_BYREF of the type points at; 0 for types without a value here.
std::size_t ReferencedSize(VARTYPE type) {
    switch (type) {
        case VT_I1:
        case VT_UI1: return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
        case VT_R4: return 4;
        case VT_R8: return 8;
        case VT_BSTR:
        case VT_UNKNOWN:
        case VT_DISPATCH: return sizeof(void*);
        default: return 0;
    }
}

// A value VariantChangeType converts from, whatever its own type.
struct Scalar {
    enum class Kind { kEmpty, kInteger, kReal, kText };
    Kind kind = Kind::kEmpty;
    long long integer = 0;
    double real = 0;
    int realDigits = 15;  // as oleaut32 writes a VT_R8; 7 for a VT_R4
    // A view into the source's BSTR, so the source must not be cleared before the conversion has
    // used it.
    std::u16string_view text;
};

// False for the types oleaut32 converts no further either (VT_NULL,
// VT_ERROR) or that would need a default property (VT_DISPATCH).
bool ReadScalar(const VARIANT& value, Scalar& out) {
    using Kind = Scalar::Kind;
    // Preset for the integer cases; the empty, real and text cases overwrite it. After an answer
    // of false the content of out means nothing.
    out.kind = Kind::kInteger;
    switch (value.vt) {
        case VT_EMPTY: out.kind = Kind::kEmpty; return true;
        case VT_I1: out.integer = value.cVal; return true;
        case VT_UI1: out.integer = value.bVal; return true;
        case VT_I2: out.integer = value.iVal; return true;
        case VT_UI2: out.integer = value.uiVal; return true;
        case VT_I4: out.integer = value.lVal; return true;
        case VT_UI4: out.integer = value.ulVal; return true;
        case VT_INT: out.integer = value.intVal; return true;
        case VT_UINT: out.integer = value.uintVal; return true;
        // VARIANT_TRUE is -1, so a true converts to the integer -1 and the text "-1".
        case VT_BOOL: out.integer = value.boolVal; return true;
        case VT_R4:
            out.kind = Kind::kReal;
            out.real = value.fltVal;
            out.realDigits = 7;
            return true;
        case VT_R8:
            out.kind = Kind::kReal;
            out.real = value.dblVal;
            return true;
        case VT_BSTR:
            out.kind = Kind::kText;
            // A null BSTR has length 0 and becomes an empty view.
            out.text = std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal));
            return true;
        default: return false;
    }
}

// A number read from a text. "&H" and "&O" numbers keep their bits, which a
// signed target takes as two's complement of its own width ("&HFFFF" is -1
// as a VT_I2 but 65535 as a VT_I4).
struct TextNumber {
    HRESULT status = S_OK;
    bool radix = false;
    unsigned long long bits = 0;
    double value = 0;
};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// 99 for a character that is a digit in no base.
int DigitValue(char16_t c) {
    if (IsDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 99;
}

TextNumber RadixNumber(std::u16string_view digits, unsigned base) {
    TextNumber number;
    number.radix = true;
    std::size_t i = 0;
    for (; i < digits.size() && DigitValue(digits[i]) < static_cast<int>(base); ++i) {
        // Tested before the multiplication, which would wrap round: bits * base + digit fits in 64
        // bits only while bits is at most (maximum - digit) / base. In base 16 this admits sixteen
        // significant digits and refuses a seventeenth, while leading zeros cost nothing.
        if (number.bits > (~0ull - DigitValue(digits[i])) / base) {
            number.status = DISP_E_OVERFLOW;
            return number;
        }
        number.bits = number.bits * base + static_cast<unsigned>(DigitValue(digits[i]));
    }
    while (i < digits.size() && IsSpace(digits[i])) ++i;
    // Only blanks may follow the digits, so "12G" is a mismatch in base 16 rather than 18.
    if (i == 0 || i != digits.size()) number.status = DISP_E_TYPEMISMATCH;
    return number;
}

// Reads the text as oleaut32 does in an English locale: white space around
// it, one leading sign, thousands commas after the first digit, a decimal
// point, an exponent, or a "&H"/"&O" number. oleaut32 also takes currency
// signs, parentheses and trailing signs, which no caller of ours sends.
TextNumber ParseNumber(std::u16string_view text) {
    TextNumber number;
    // Stands until the whole text has been read, so a plain early return below refuses the text.
    number.status = DISP_E_TYPEMISMATCH;
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < text.size() && IsSpace(text[i])) ++i;
    };
    skipSpace();
    // Something must follow the marker. A bare "&H" goes on to the decimal reading, which finds no
    // digit and refuses it.
    if (text.size() - i > 2 && text[i] == u'&') {
        const char16_t marker = text[i + 1];
        if (marker == u'H' || marker == u'h') return RadixNumber(text.substr(i + 2), 16);
        if (marker == u'O' || marker == u'o') return RadixNumber(text.substr(i + 2), 8);
        return number;
    }
    std::string ascii;  // sign, digits, point and exponent, for from_chars
    // A leading plus is dropped because from_chars accepts only a minus there. Blanks may stand
    // between the sign and the number.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') ascii += '-';
        ++i;
        skipSpace();
    }
    // Where the first significant digit stands against the decimal point:
    // positive when the number is at least 1. It tells an overflow from an
    // underflow when from_chars finds the value out of range.
    long long order = 0;
    bool significant = false;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsDigit(c)) {
            digits = true;
            if (c != u'0') significant = true;
            // Digits before the point count up from the first significant one, and zeros directly
            // after the point count down: "123.4" gives 3, "0.5" gives 0 and "0.005" gives -2.
            if (!point && significant) ++order;
            if (point && !significant) --order;
            ascii += static_cast<char>(c);
        } else if (c == u',' && digits && !point) {
            // Groups are not checked for length, so "1,2,3" reads as 123. After the point a comma
            // ends the number, and the text is then refused.
            continue;  // a thousands separator
        } else if (c == u'.' && !point) {
            point = true;
            ascii += '.';
        } else {
            break;
        }
    }
    // Refuses an empty text, a lone sign and a lone point.
    if (!digits) return number;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negative = text[i] == u'-';
            ascii += static_cast<char>(text[i]);
            ++i;
        }
        long long exponent = 0;
        const std::size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            ascii += static_cast<char>(text[i]);
            // The cap keeps a long run of digits from overflowing the counter. It affects order
            // alone, since ascii carries the exponent in full to from_chars.
            exponent = std::min(exponent * 10 + (text[i] - u'0'), 1000000ll);
        }
        // An "e" needs at least one digit after it, so "1e" and "1e+" are mismatches.
        if (i == start) return number;
        order += negative ? -exponent : exponent;
    }
    skipSpace();
    if (i != text.size()) return number;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number.value);
    // from_chars reports too large and too small alike, and order tells them apart. "1e400" has
    // order 1 + 400 = 401 and is an overflow; "1e-400" has 1 - 400 = -399 and becomes 0.
    if (error == std::errc::result_out_of_range) {
        if (significant && order > 0) {
            number.status = DISP_E_OVERFLOW;
            return number;
        }
        number.value = 0;
    } else if (error != std::errc() || end != ascii.data() + ascii.size()) {
        return number;
    }
    number.status = S_OK;
    return number;
}

bool SameWord(std::u16string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the letters of text are raised to upper case, so word has to be given in upper
        // case.
        const char16_t c = text[i] >= u'a' && text[i] <= u'z' ? text[i] - u'a' + u'A' : text[i];
        if (c != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
}

// The integer in [low, high] the value becomes, for a target of width bits;
// reals round half to even.
HRESULT ToInteger(const Scalar& from, long long low, long long high, unsigned width, long long& out) {
    double real = from.real;
    switch (from.kind) {
        case Scalar::Kind::kEmpty: out = 0; return S_OK;
        case Scalar::Kind::kInteger:
            if (from.integer < low || from.integer > high) return DISP_E_OVERFLOW;
            out = from.integer;
            return S_OK;
        case Scalar::Kind::kText: {
            const TextNumber number = ParseNumber(from.text);
            if (FAILED(number.status)) return number.status;
            if (number.radix) {
                // Bits beyond the target's width are an overflow, so "&H10000" fails for a VT_I2.
                // The shift is defined only for a width below 64; the callers pass 16 or 32.
                if ((number.bits >> width) != 0) return DISP_E_OVERFLOW;
                const unsigned long long sign = 1ull << (width - 1);
                // Extends the sign from the target's top bit. For width 16, 0xFFFF ^ 0x8000 is
                // 0x7FFF, and 32767 - 32768 gives -1; 0x0012 becomes 0x8012, and 32786 - 32768
                // gives 18 again.
                out = static_cast<long long>(number.bits ^ sign) - static_cast<long long>(sign);
                return S_OK;
            }
            real = number.value;
            break;
        }
        case Scalar::Kind::kReal: break;
    }
    // Half to even is the default rounding mode, which nearbyint follows: 2.5 becomes 2 and 3.5
    // becomes 4.
    const double rounded = std::nearbyint(real);
    // The range is tested after rounding, so for a VT_I2 32767.4 fits and 32767.5 overflows. The
    // negated form also catches a NaN, for which both comparisons are false, before the cast,
    // which is undefined for values out of range.
    if (!(rounded >= static_cast<double>(low) && rounded <= static_cast<double>(high))) return DISP_E_OVERFLOW;
    out = static_cast<long long>(rounded);
    return S_OK;
}

HRESULT ToBool(const Scalar& from, VARIANT_BOOL& out) {
    bool value = false;
    switch (from.kind) {
        case Scalar::Kind::kEmpty: break;
        case Scalar::Kind::kInteger: value = from.integer != 0; break;
        // Compared without rounding, so 0.5 is true although ToInteger makes it 0.
        case Scalar::Kind::kReal: value = from.real != 0; break;
        case Scalar::Kind::kText:
            // The words are compared with the whole text, blanks included, while ParseNumber skips
            // blanks at both ends. So " 1 " is true, but " TRUE " is a mismatch.
            if (SameWord(from.text, "TRUE") || SameWord(from.text, "#TRUE#")) {
                value = true;
            } else if (!SameWord(from.text, "FALSE") && !SameWord(from.text, "#FALSE#")) {
                const TextNumber number = ParseNumber(from.text);
                if (FAILED(number.status)) return number.status;
                value = number.radix ? number.bits != 0 : number.value != 0;
            }
            break;
    }
    out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Numbers as oleaut32 writes them with no flags: integers in decimal (a
// VT_BOOL as -1 or 0), reals as printf's "%.15G" (a VT_R4 with 7 digits).
HRESULT ToText(const Scalar& from, BSTR& out) {
    // Long enough that to_chars cannot run out of room: an integer takes at most 20 characters
    // with its sign, and a real of 15 digits a few more for sign, point and exponent.
    char buffer[64];
    // Starts as an empty range, which is what an empty value leaves it as: its text has no
    // characters.
    std::to_chars_result written{buffer, std::errc()};
    switch (from.kind) {
        case Scalar::Kind::kEmpty: break;
        case Scalar::Kind::kInteger: written = std::to_chars(buffer, buffer + sizeof buffer, from.integer); break;
        case Scalar::Kind::kReal:
            if (from.real == 0) {
                // Negative zero as well.
                buffer[0] = '0';
                written.ptr = buffer + 1;
            } else {
                written = std::to_chars(buffer, buffer + sizeof buffer, from.real, std::chars_format::general,
                                        from.realDigits);
                // to_chars writes a small "e" where "%G" has a capital, so 1e+20 becomes 1E+20.
                for (char* c = buffer; c != written.ptr; ++c) *c = static_cast<char>(std::toupper(*c));
            }
            break;
        case Scalar::Kind::kText:
            // An empty view still gets an allocated BSTR of length 0, so null means only that
            // memory ran out.
            out = SysAllocStringLen(from.text.data(), static_cast<UINT>(from.text.size()));
            return out != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // The buffer holds ASCII alone, so widening it character by character gives valid UTF-16.
    const std::u16string text(buffer, written.ptr);
    out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    if ((source->vt & VT_BYREF) == 0) return VariantCopy(destination, source);
    if (source->byref == nullptr) return E_INVALIDARG;
    // Borrows the text or interface that the reference leads to, so it must not be cleared. The
    // VariantCopy below makes the copy that owns its content.
    VARIANT value;
    VariantInit(&value);
    if (source->vt == (VT_BYREF | VT_VARIANT)) {
        // One level of variant reference only, as on Windows.
        if (source->pvarVal->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
        // The variant may itself be a reference to a plain type, which takes one more step. The
        // recursion ends there, as a further variant reference was refused above.
        if ((source->pvarVal->vt & VT_BYREF) != 0) return VariantCopyInd(destination, source->pvarVal);
        value = *source->pvarVal;
    } else {
        const VARTYPE type = static_cast<VARTYPE>(source->vt & ~VT_BYREF);
        const std::size_t size = ReferencedSize(type);
        // A type of unknown size cannot be read through its pointer, so it is refused rather than
        // copied in part.
        if (size == 0) return DISP_E_BADVARTYPE;
        value.vt = type;
        // Every member of the union starts at its beginning.
        std::memcpy(&value.lVal, source->byref, size);
    }
    // The copy goes through a local so that destination may be source.
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr)) return hr;
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT, VARTYPE type) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    if ((source->vt & VT_BYREF) != 0) {
        if (source->byref == nullptr) return DISP_E_TYPEMISMATCH;
        // The reference is first resolved into an owned value, so the rest of the function deals
        // with plain values only. That value is cleared whether or not the conversion succeeds.
        VARIANT value;
        VariantInit(&value);
        HRESULT hr = VariantCopyInd(&value, source);
        if (FAILED(hr)) return hr;
        hr = VariantChangeType(destination, &value, 0, type);
        VariantClear(&value);
        return hr;
    }
    // A text goes through ToText, which makes a null BSTR an empty one as
    // oleaut32 does.
    if (source->vt == type && type != VT_BSTR) return VariantCopy(destination, source);

    Scalar from;
    // A source already of the target type was copied above, so a VT_NULL fails here only on its
    // way to another type.
    if (!ReadScalar(*source, from)) return DISP_E_TYPEMISMATCH;
    VARIANT result;
    VariantInit(&result);
    // Remains the answer for a target type the switch does not list.
    HRESULT hr = DISP_E_TYPEMISMATCH;
    long long number = 0;
    switch (type) {
        case VT_I4:
            hr = ToInteger(from, INT32_MIN, INT32_MAX, 32, number);
            result.lVal = static_cast<LONG>(number);
            break;
        case VT_INT:
            hr = ToInteger(from, INT32_MIN, INT32_MAX, 32, number);
            result.intVal = static_cast<INT>(number);
            break;
        case VT_I2:
            hr = ToInteger(from, INT16_MIN, INT16_MAX, 16, number);
            result.iVal = static_cast<SHORT>(number);
            break;
        case VT_BOOL: hr = ToBool(from, result.boolVal); break;
        case VT_BSTR: hr = ToText(from, result.bstrVal); break;
        default: break;
    }
    // A failed conversion has allocated nothing that result would have to free, and destination is
    // still untouched.
    if (FAILED(hr)) return hr;
    // Set only now that the matching union member holds a finished value.
    result.vt = type;
    // The result is complete before the destination is cleared, as it may be
    // the source.
    VariantClear(destination);
    *destination = result;
    return S_OK;
}

namespace {

// The error object of the native build: a plain record of the five values.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    // IUnknown is answered through the IErrorInfo base whichever interface is asked, as COM
    // identifies an object by comparing its IUnknown pointers and this one has two bases.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IErrorInfo)) {
            *object = static_cast<IErrorInfo*>(this);
        } else if (IsEqualIID(riid, IID_ICreateErrorInfo)) {
            *object = static_cast<ICreateErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ++references_;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    STDMETHODIMP GetGUID(GUID* guid) override {
        if (guid == nullptr) return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    STDMETHODIMP GetSource(BSTR* text) override { return Copy(source_, text); }
    STDMETHODIMP GetDescription(BSTR* text) override { return Copy(description_, text); }
    STDMETHODIMP GetHelpFile(BSTR* text) override { return Copy(helpFile_, text); }
    STDMETHODIMP GetHelpContext(DWORD* context) override {
        if (context == nullptr) return E_INVALIDARG;
        *context = helpContext_;
        return S_OK;
    }

    STDMETHODIMP SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    STDMETHODIMP SetSource(LPOLESTR text) override { return Assign(source_, text); }
    STDMETHODIMP SetDescription(LPOLESTR text) override { return Assign(description_, text); }
    STDMETHODIMP SetHelpFile(LPOLESTR text) override { return Assign(helpFile_, text); }
    STDMETHODIMP SetHelpContext(DWORD context) override {
        helpContext_ = context;
        return S_OK;
    }

private:
    // Private, so that an object can be destroyed only through Release.
    ~ErrorObject() = default;

    static HRESULT Copy(const std::u16string& from, BSTR* to) {
        // Each getter hands out a new BSTR for the caller to free. An unset text comes back as an
        // empty BSTR, not as null.
        if (to == nullptr) return E_INVALIDARG;
        *to = SysAllocStringLen(from.data(), static_cast<UINT>(from.size()));
        return *to != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT Assign(std::u16string& to, LPOLESTR from) {
        // A null text empties the field; any other is copied up to its first zero character.
        to = from != nullptr ? std::u16string(from) : std::u16string();
        return S_OK;
    }

    // Starts at 1 for the creator and counts both interfaces together. It is a plain integer, so
    // references must not be taken or dropped on two threads at once.
    ULONG references_ = 1;
    GUID guid_ = IID_NULL;
    std::u16string source_;
    std::u16string description_;
    std::u16string helpFile_;
    DWORD helpContext_ = 0;
};

// The thread's current error object, released when the thread ends.
struct CurrentError {
    // Holds one counted reference, or null while the thread has no error set.
    IErrorInfo* object = nullptr;
    ~CurrentError() {
        if (object != nullptr) object->Release();
    }
};
thread_local CurrentError currentError;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo) {
    if (errorInfo == nullptr) return E_INVALIDARG;
    // The first reference passes to the caller. If memory runs out, *errorInfo is null.
    auto* object = new (std::nothrow) ErrorObject();
    *errorInfo = object;
    return object != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* errorInfo) {
    // Taken before the previous object is released, so that setting the current object again does
    // not destroy it. A null errorInfo just clears the thread's error.
    if (errorInfo != nullptr) errorInfo->AddRef();
    IErrorInfo* previous = currentError.object;
    currentError.object = errorInfo;
    if (previous != nullptr) previous->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** errorInfo) {
    if (errorInfo == nullptr) return E_INVALIDARG;
    *errorInfo = currentError.object;
    // Reading takes the error away: the thread's reference moves to the caller without an AddRef,
    // and a second call answers S_FALSE with null. Whoever only wants to look must hand the object
    // back through SetErrorInfo, as ErrorDescription in the boundary trace does.
    currentError.object = nullptr;
    return *errorInfo != nullptr ? S_OK : S_FALSE;
}
