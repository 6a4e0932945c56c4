#include "result/markup_byte_scan.h"

#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessel {

ByteClasses ClassifyBytesPortable(const char* bytes) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr auto repeated = [](unsigned byte) { return 0x0101010101010101ULL * byte; };
    // The high bit of each zero byte, and of each byte strictly between low
    // and high (below 0x80): exact per byte, no carry crosses a byte.
    const auto zeros = [](std::uint64_t word) { return ~(((word & kLow7) + kLow7) | word | kLow7); };
    const auto between = [&](std::uint64_t word, unsigned low, unsigned high) {
        return (repeated(127 + high) - (word & kLow7)) & ~word & ((word & kLow7) + repeated(127 - low)) & kHigh;
    };
    // The high bits of bytes 0 to 7 (in memory order) as bits 0 to 7.
    const auto gather = [](std::uint64_t highBits) { return ((highBits >> 7) * 0x0102040810204080ULL) >> 56; };
    ByteClasses classes;
    for (unsigned i = 0; i < 8; ++i) {
        std::uint64_t word = 0;
        for (unsigned b = 0; b < 8; ++b) word |= std::uint64_t{static_cast<unsigned char>(bytes[8 * i + b])} << (8 * b);
        // "<", "=" and ">" are the three codes 0x3C to 0x3E.
        classes.stops |= gather(between(word, '<' - 1, '>' + 1)) << (8 * i);
        classes.doubleQuotes |= gather(zeros(word ^ repeated('"'))) << (8 * i);
        classes.singleQuotes |= gather(zeros(word ^ repeated('\''))) << (8 * i);
    }
    return classes;
}

#if defined(__SSE2__)
ByteClasses ClassifyBytes(const char* bytes) {
    const __m128i belowStops = _mm_set1_epi8('<' - 1);
    const __m128i aboveStops = _mm_set1_epi8('>' + 1);
    const __m128i doubleQuote = _mm_set1_epi8('"');
    const __m128i singleQuote = _mm_set1_epi8('\'');
    const auto bits = [](__m128i matches, unsigned part) {
        return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(matches))} << (16 * part);
    };
    ByteClasses classes;
    for (unsigned part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
        // Signed comparisons: bytes of 0x80 and above are negative, below both.
        classes.stops |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, belowStops), _mm_cmplt_epi8(v, aboveStops)), part);
        classes.doubleQuotes |= bits(_mm_cmpeq_epi8(v, doubleQuote), part);
        classes.singleQuotes |= bits(_mm_cmpeq_epi8(v, singleQuote), part);
    }
    return classes;
}
#else
ByteClasses ClassifyBytes(const char* bytes) { return ClassifyBytesPortable(bytes); }
#endif

namespace {

constexpr std::size_t kBlock = 64;

// Bits above bit k (k < 64), and below it.
constexpr std::uint64_t Above(std::size_t k) { return ~std::uint64_t{1} << k; }
constexpr std::uint64_t Below(std::size_t k) { return (std::uint64_t{1} << k) - 1; }

// Visits the stop bytes of a file in order, through the classes of the
// block they lie in; keeps the block before for the quotes of a value that
// began there.
class StopCursor {
public:
    StopCursor(std::string_view bytes, std::size_t from) : bytes_(bytes) {
        Enter(from & ~(kBlock - 1));
        pending_ = block_.stops & ~Below(from - base_);
    }

    // The offset of the next stop byte, or the file's size.
    std::size_t Next() {
        while (pending_ == 0) {
            if (base_ + kBlock >= bytes_.size()) return bytes_.size();
            Enter(base_ + kBlock);
            pending_ = block_.stops;
        }
        const std::size_t at = base_ + static_cast<std::size_t>(std::countr_zero(pending_));
        pending_ &= pending_ - 1;
        return at;
    }

    // Continues with the stops from offset on, ahead of the last one Next gave.
    void MoveTo(std::size_t offset) {
        const std::size_t base = offset & ~(kBlock - 1);
        if (base != base_) Enter(base);
        pending_ = block_.stops & ~Below(offset - base);
    }

    // Whether a quote (double or single) lies between offsets from and to,
    // both excluded; to is the last stop Next gave, from is after the last
    // offset moved to. Nothing when from lies before the block before: then
    // only reading tells.
    std::optional<bool> QuoteBetween(bool doubleQuote, std::size_t from, std::size_t to) const {
        const auto quotes = [&](const ByteClasses& c) { return doubleQuote ? c.doubleQuotes : c.singleQuotes; };
        const std::uint64_t before = quotes(block_) & Below(to - base_);
        if (from >= base_) return (before & Above(from - base_)) != 0;
        if (before != 0) return true;
        // Since from, Next has entered each block in turn: the one kept is
        // the block before.
        if (from < base_ - kBlock) return std::nullopt;
        return (quotes(previous_) & Above(from - (base_ - kBlock))) != 0;
    }

private:
    void Enter(std::size_t base) {
        previous_ = block_;
        base_ = base;
        if (bytes_.size() - base >= kBlock) {
            block_ = ClassifyBytes(bytes_.data() + base);
            return;
        }
        // The last block, padded with zeros, which are in no class.
        char padded[kBlock] = {};
        if (bytes_.size() > base) std::memcpy(padded, bytes_.data() + base, bytes_.size() - base);
        block_ = ClassifyBytes(padded);
    }

    std::string_view bytes_;
    std::size_t base_ = 0;
    ByteClasses block_;
    ByteClasses previous_;
    std::uint64_t pending_ = 0;  // the stops of block_ not visited yet
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class ByteScanner {
public:
    ByteScanner(std::string_view bytes, std::size_t start) : bytes_(bytes), stops_(bytes, start) {}

    MarkupRefusal Run() {
        for (;;) {
            std::size_t at;
            do {
                at = stops_.Next();
                if (at == bytes_.size()) return {};
            } while (bytes_[at] != '<');
            Ending ending;
            do {
                ending = Markup(at);
                at = at_;
            } while (ending == Ending::kOpen && at != bytes_.size());
            switch (ending) {
                case Ending::kText: break;
                case Ending::kOpen: return {};
                case Ending::kTooManyAttributes: return {MarkupFinding::Kind::kTooManyAttributes, tagStart_};
                case Ending::kDoctype: return {MarkupFinding::Kind::kDoctype, tagStart_};
            }
        }
    }

private:
    // How a piece of markup ends: in text, which goes on at at_; at a "<"
    // at at_ that opens the next (or at the file's end); or refused.
    enum class Ending { kText, kOpen, kTooManyAttributes, kDoctype };

    // Ends where the stop at at lies.
    Ending Stop(std::size_t at, Ending ending) {
        at_ = at;
        return ending;
    }

    // From the "<" at offset at, which stops_ has passed.
    Ending Markup(std::size_t at) {
        tagStart_ = at;
        if (at + 1 == bytes_.size()) return Stop(at + 1, Ending::kOpen);
        switch (bytes_[at + 1]) {
            case '!': at_ = at + 2; return Resume(AfterBang());
            case '?': at_ = at + 2; return Resume(ToSectionEnd('?', 1));
            case '/': return EndTag();
            default: return StartTag();
        }
    }

    // Markup that results seldom hold is read byte by byte, without the
    // stops; they go on after it.
    Ending Resume(Ending ending) {
        if (ending == Ending::kText) stops_.MoveTo(at_);
        if (ending == Ending::kOpen && at_ != bytes_.size()) stops_.MoveTo(at_ + 1);
        return ending;
    }

    // After "<!", at at_.
    Ending AfterBang() {
        if (at_ == bytes_.size()) return Ending::kOpen;
        const char kind = bytes_[at_++];
        const char* rest = kind == '-' ? "-" : kind == '[' ? "CDATA[" : kind == 'D' ? "OCTYPE" : nullptr;
        if (rest == nullptr) return kind == '>' ? Ending::kText : ToDeclarationEnd();
        for (; *rest != '\0'; ++rest) {
            if (at_ == bytes_.size()) return Ending::kOpen;
            const char c = bytes_[at_++];
            if (c != *rest) return c == '>' ? Ending::kText : ToDeclarationEnd();
        }
        if (kind == 'D') return Ending::kDoctype;
        return kind == '-' ? ToSectionEnd('-', 2) : ToSectionEnd(']', 2);
    }

    // A declaration without keyword: to its ">", or to a "<".
    Ending ToDeclarationEnd() {
        while (at_ < bytes_.size() && bytes_[at_] != '>' && bytes_[at_] != '<') ++at_;
        if (at_ == bytes_.size() || bytes_[at_] == '<') return Ending::kOpen;
        ++at_;
        return Ending::kText;
    }

    // A comment, CDATA section or instruction ends at a ">" after needed
    // closers of its own.
    Ending ToSectionEnd(char closer, std::size_t needed) {
        std::size_t sectionStart = at_;
        for (;;) {
            const std::size_t close = bytes_.find('>', at_);
            if (close == std::string_view::npos) {
                at_ = bytes_.size();
                return Ending::kOpen;
            }
            bool closes = close - sectionStart >= needed;
            for (std::size_t i = 1; closes && i <= needed; ++i) closes = bytes_[close - i] == closer;
            at_ = sectionStart = close + 1;
            if (closes) return Ending::kText;
        }
    }

    // An end tag: to its ">", or to a "<".
    Ending EndTag() {
        for (;;) {
            const std::size_t at = stops_.Next();
            if (at == bytes_.size()) return Stop(at, Ending::kOpen);
            if (bytes_[at] == '<') return Stop(at, Ending::kOpen);
            if (bytes_[at] == '>') return Stop(at + 1, Ending::kText);
        }
    }

    // A start tag, from the byte after its "<".
    Ending StartTag() {
        std::size_t attributes = 0;
        std::size_t valueStart = 0;  // the opening quote of the last value, when it may not be closed yet
        bool inValue = false;
        bool doubleQuote = false;
        for (;;) {
            std::size_t at = stops_.Next();
            if (at == bytes_.size()) return Stop(at, Ending::kOpen);
            if (inValue) {
                inValue = false;
                // Most values hold no stop: a quote between the value's and
                // this stop closed it. Otherwise the stop is in the value
                // and the tag goes on after the closing quote.
                if (!stops_.QuoteBetween(doubleQuote, valueStart, at).value_or(false)) {
                    const std::size_t close = bytes_.find(doubleQuote ? '"' : '\'', valueStart + 1);
                    if (close == std::string_view::npos) return Stop(bytes_.size(), Ending::kOpen);
                    if (close > at) {
                        stops_.MoveTo(close + 1);
                        at = stops_.Next();
                        if (at == bytes_.size()) return Stop(at, Ending::kOpen);
                    }
                }
            }
            const char c = bytes_[at];
            if (c == '<') return Stop(at, Ending::kOpen);
            if (c == '>') return Stop(at + 1, Ending::kText);
            if (++attributes > kMaxAttributes) return Ending::kTooManyAttributes;
            std::size_t next = at + 1;
            while (next < bytes_.size() && IsSpace(bytes_[next])) ++next;
            if (next < bytes_.size() && (bytes_[next] == '"' || bytes_[next] == '\'')) {
                inValue = true;
                valueStart = next;
                doubleQuote = bytes_[next] == '"';
            }
        }
    }

    const std::string_view bytes_;
    StopCursor stops_;
    std::size_t at_ = 0;
    std::size_t tagStart_ = 0;
};

}  // namespace

MarkupRefusal ScanByteMarkup(std::string_view bytes, std::size_t start) { return ByteScanner(bytes, start).Run(); }

}  // namespace tessel
