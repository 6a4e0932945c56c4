/*
 * Reads an XML document held in memory in one forward pass and reports its tags, texts and spans
 * to a handler. ScanXml runs a Scanner, which settles the encoding and checks the characters
 * before it reads any element. Content then walks the tags in a loop, with open_, contentStarts_,
 * prefixes_ and scopes_ as the stack of open elements. Names and plain values are views into the
 * document, and only text that has to be resolved or joined is copied into buffers. The first
 * error is thrown as Malformed and ends the scan.
 */
#include "compare/xml_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/system/text.h"

namespace tessel::compare {
namespace {

// Thrown inside the scanner only; ScanXml turns it into its result.
struct Malformed {
    // In bytes from the start of the document; a line number is worked out from it only once a
    // scan has failed.
    std::size_t offset;
    std::string reason;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names are read byte by byte, and every byte of a non-ASCII character, 0x80 and up, counts as
// part of a name.
bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The length of the UTF-8 sequence that starts at p, or 0 when it is not a
// valid encoding of an XML character.
std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    std::size_t length;
    std::uint32_t code;
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start an overlong one.
    // ASCII gives 0 here as well, so the caller has to deal with it first.
    if (c < 0xC2) return 0;
    if (c < 0xE0) { length = 2; code = c & 0x1F; }
    else if (c < 0xF0) { length = 3; code = c & 0x0F; }
    else if (c < 0xF5) { length = 4; code = c & 0x07; }
    else return 0;
    if (static_cast<std::size_t>(end - p) < length) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // The first byte alone cannot settle these cases: E0 80 80 would decode to 0, and F4 90 80 80
    // to 0x110000.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool excluded = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
    return overlong || excluded ? 0 : length;
}

// Every byte of the document is checked once, before any markup is read:
// valid UTF-8 and no control character that XML does not allow.
void CheckCharacters(std::string_view document) {
    const auto* begin = reinterpret_cast<const unsigned char*>(document.data());
    const auto* end = begin + document.size();
    const auto* p = begin;
    while (p < end) {
        // Eight plain ASCII bytes at a time, none below 0x20.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
            // Marks the high bit of each byte below 0x20. A borrow can mark a neighbour wrongly,
            // but only when some byte really is below 0x20, so a zero result is reliable. Tabs and
            // line breaks are marked too; the code below then takes a single byte and tries eight
            // again.
            const std::uint64_t below = (word - 0x2020202020202020ULL) & ~word & kHigh;
            if (((word & kHigh) | below) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                throw Malformed{static_cast<std::size_t>(p - begin), "a control character that XML does not allow"};
            ++p;
            continue;
        }
        const std::size_t length = Utf8Length(p, end);
        if (length == 0) throw Malformed{static_cast<std::size_t>(p - begin), "a byte that is not valid UTF-8"};
        p += length;
    }
}

// The encoding of a document in two or four bytes a character, told by its
// byte order mark or by how its "<?" stands; null for any other.
const char* WideEncoding(std::string_view document) {
    // The length 4 is given because the patterns hold zero bytes, at which a view made from the
    // bare literal would end.
    const auto starts = [document](const char (&bytes)[5]) { return document.starts_with(std::string_view(bytes, 4)); };
    // UTF-32LE has to be tested before UTF-16LE, since both byte order marks begin with FF FE.
    if (starts("\xFF\xFE\0\0") || starts("<\0\0\0")) return "UTF-32LE";
    if (starts("\0\0\xFE\xFF") || starts("\0\0\0<")) return "UTF-32BE";
    if (document.starts_with("\xFF\xFE") || starts("<\0?\0")) return "UTF-16LE";
    if (document.starts_with("\xFE\xFF") || starts("\0<\0?")) return "UTF-16BE";
    return nullptr;
}

// Whether a name with a colon splits into a prefix and a local part, both
// without a colon of their own.
bool IsQualifiedName(std::string_view name, std::size_t colon) {
    // "a:b" passes; ":b", "a:" and "a:b:c" do not.
    return colon > 0 && colon + 1 < name.size() && name.find(':', colon + 1) == std::string_view::npos;
}

// One scan of one document: positions, stacks and buffers are not reset, so each scan takes a new
// Scanner. The methods that read a construct start at pos_ and leave it just behind what they
// read.
class Scanner {
public:
    Scanner(std::string_view document, ScanHandler& handler) : doc_(document), handler_(handler) {}

    void Run() {
        // Tested first, because the zero bytes of such a document would otherwise be reported as
        // control characters and not as an encoding.
        if (const char* encoding = WideEncoding(doc_))
            FailAt(0, std::string("the encoding ") + encoding + ", where only UTF-8 is read");
        if (doc_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
        // The declaration first, so that a file in another encoding is named
        // by it rather than by its first byte that is not UTF-8.
        if (Looking("<?xml") && pos_ + 5 < doc_.size() && IsSpace(doc_[pos_ + 5])) Declaration();
        // Must run before any name or text is read: the later methods rely on whole UTF-8
        // characters and do not check them again.
        CheckCharacters(doc_);
        bool rootSeen = false;
        while (true) {
            SkipSpaces();
            if (pos_ >= doc_.size()) break;
            // Only white space, comments and processing instructions may stand beside the document
            // element.
            if (doc_[pos_] != '<') Fail(rootSeen ? "text after the document element" : "text before the document element");
            if (Looking("<!--")) {
                Comment();
            } else if (Looking("<?")) {
                ProcessingInstruction();
            } else if (Looking("<!DOCTYPE")) {
                Fail("a document type declaration, which is not accepted");
            } else if (rootSeen) {
                Fail("a second document element");
            } else {
                Content();
                rootSeen = true;
            }
        }
        if (!rootSeen) Fail("no document element");
    }

private:
    [[noreturn]] void Fail(std::string reason) const { throw Malformed{pos_, std::move(reason)}; }
    [[noreturn]] void FailAt(std::size_t offset, std::string reason) const { throw Malformed{offset, std::move(reason)}; }

    bool Looking(std::string_view text) const { return doc_.substr(pos_).starts_with(text); }

    void SkipSpaces() {
        while (pos_ < doc_.size() && IsSpace(doc_[pos_])) ++pos_;
    }

    void Expect(char c, const char* what) {
        if (pos_ >= doc_.size() || doc_[pos_] != c) Fail(std::string("expected ") + what);
        ++pos_;
    }

    std::string_view Name() {
        const std::size_t start = pos_;
        if (pos_ >= doc_.size() || !IsNameStart(static_cast<unsigned char>(doc_[pos_]))) Fail("expected a name");
        while (pos_ < doc_.size() && IsNameChar(static_cast<unsigned char>(doc_[pos_]))) ++pos_;
        return doc_.substr(start, pos_ - start);
    }

    // Skips to behind terminator, or fails with what is unterminated.
    void SkipPast(std::string_view terminator, const char* what) {
        const std::size_t found = doc_.find(terminator, pos_);
        if (found == std::string_view::npos) Fail(std::string(what) + " that never ends");
        pos_ = found + terminator.size();
    }

    void Declaration() {
        const std::size_t start = pos_;
        pos_ += 5;
        const std::size_t end = doc_.find("?>", pos_);
        if (end == std::string_view::npos) Fail("an XML declaration that never ends");
        const std::string_view body = doc_.substr(pos_, end - pos_);
        const std::size_t encoding = body.find("encoding");
        // Without an encoding the document is taken as UTF-8, the default of XML. ASCII is let
        // through because its bytes mean the same in UTF-8.
        if (encoding != std::string_view::npos) {
            const std::size_t quote = body.find_first_of("\"'", encoding);
            // A missing opening quote hands its npos on to close, so one test covers both quotes.
            const std::size_t close = quote == std::string_view::npos ? quote : body.find(body[quote], quote + 1);
            if (close == std::string_view::npos) FailAt(start, "a malformed XML declaration");
            std::string name(body.substr(quote + 1, close - quote - 1));
            std::transform(name.begin(), name.end(), name.begin(), [](char c) {
                return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            });
            if (name != "UTF-8" && name != "UTF8" && name != "US-ASCII" && name != "ASCII")
                FailAt(start, "the encoding \"" + std::string(body.substr(quote + 1, close - quote - 1)) +
                                  "\", where only UTF-8 is read");
        }
        pos_ = end + 2;
    }

    void Comment() {
        pos_ += 4;
        SkipPast("-->", "a comment");
    }

    void ProcessingInstruction() {
        pos_ += 2;
        const std::string_view target = Name();
        // Setting the bit 0x20 makes a capital letter small, so "XML" is refused as well, while
        // "xml-stylesheet" is longer and passes.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
            Fail("an XML declaration that is not at the start");
        SkipPast("?>", "a processing instruction");
    }

    // A reference at pos_ ('&'), resolved and appended to out.
    void Reference(std::string& out) {
        const std::size_t start = pos_;
        const std::size_t semicolon = doc_.find(';', pos_);
        // The limit keeps a bare "&" from pairing with a semicolon far on in the text. The longest
        // plain form, "&#x10FFFF;", has its semicolon 9 bytes on.
        if (semicolon == std::string_view::npos || semicolon - pos_ > 12) Fail("an unterminated reference");
        const std::string_view name = doc_.substr(pos_ + 1, semicolon - pos_ - 1);
        pos_ = semicolon + 1;
        if (name == "lt") { out += '<'; return; }
        if (name == "gt") { out += '>'; return; }
        if (name == "amp") { out += '&'; return; }
        if (name == "apos") { out += '\''; return; }
        if (name == "quot") { out += '"'; return; }
        if (name.size() < 2 || name[0] != '#') FailAt(start, "an undefined entity \"&" + std::string(name) + ";\"");
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) FailAt(start, "an empty character reference");
        std::uint32_t code = 0;
        for (const char c : digits) {
            std::uint32_t digit;
            if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else FailAt(start, "a malformed character reference");
            // The range is checked after each digit, so code is at most 0x10FFFF before the next
            // multiplication and 32 bits are enough.
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF) FailAt(start, "a character reference out of range");
        }
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
        if (!allowed) FailAt(start, "a character reference to a character that XML does not allow");
        AppendUtf8(out, static_cast<char32_t>(code));
    }

    // The value of an attribute, the quote at pos_.
    ScanText AttributeValue(std::string& scratch) {
        const char quote = doc_[pos_];
        if (quote != '"' && quote != '\'') Fail("expected a quoted attribute value");
        const std::size_t start = ++pos_;
        std::size_t end = start;
        // A value without references, tabs or line breaks ends in this loop and is handed on as a
        // stable view into the document. Otherwise the loop stops at the first such character, and
        // the part before it moves to scratch, where the rest is added. That text lasts only until
        // a later start tag uses the scratch again.
        while (end < doc_.size() && doc_[end] != quote) {
            const char c = doc_[end];
            if (c == '<') FailAt(end, "\"<\" in an attribute value");
            if (c == '&' || c == '\t' || c == '\n' || c == '\r') break;
            ++end;
        }
        if (end < doc_.size() && doc_[end] == quote) {
            pos_ = end + 1;
            return {doc_.substr(start, end - start), true};
        }
        scratch.assign(doc_.substr(start, end - start));
        pos_ = end;
        while (true) {
            if (pos_ >= doc_.size()) FailAt(start, "an attribute value that never ends");
            const char c = doc_[pos_];
            if (c == quote) break;
            if (c == '<') Fail("\"<\" in an attribute value");
            if (c == '&') {
                Reference(scratch);
                continue;
            }
            // CRLF gives one blank, not two. A line break written as "&#10;" goes through
            // Reference above and stays a line break, as XML demands.
            if (c == '\r' && pos_ + 1 < doc_.size() && doc_[pos_ + 1] == '\n') ++pos_;
            scratch += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
            ++pos_;
        }
        ++pos_;
        return {scratch, false};
    }

    // A start tag at pos_; true when it closes itself.
    bool StartTag() {
        const std::size_t offset = pos_;
        ++pos_;
        const std::string_view name = Name();
        attributes_.clear();
        // The number of scratches that hold a value of this tag. A plain value leaves its scratch
        // free for the next one, and two copied values never share one.
        std::size_t used = 0;
        while (true) {
            const std::size_t before = pos_;
            SkipSpaces();
            if (pos_ >= doc_.size()) Fail("a start tag that never ends");
            if (doc_[pos_] == '>' || doc_[pos_] == '/') break;
            // Nothing was skipped since the tag name or the last value, as in a="1"b="2".
            if (pos_ == before) Fail("expected a space between attributes");
            const std::string_view attributeName = Name();
            SkipSpaces();
            Expect('=', "\"=\" after an attribute name");
            SkipSpaces();
            if (used == scratches_.size()) scratches_.emplace_back();
            attributes_.push_back({attributeName, AttributeValue(scratches_[used])});
            attributes_.back().end = pos_;
            if (!attributes_.back().value.stable) ++used;
        }
        // All checks come before StartElement, so the handler never gets a tag with a repeated
        // attribute or an undeclared prefix. With this one first, a prefix declared twice in one
        // tag is reported as a repeated attribute.
        CheckUniqueAttributes(offset);
        CheckNamespaces(name, offset);
        const bool empty = doc_[pos_] == '/';
        if (empty) ++pos_;
        Expect('>', "\">\" at the end of a start tag");
        handler_.StartElement(name, attributes_, offset);
        // The handler gets the same calls as for a pair of tags, with an empty span behind the
        // tag. The element never goes on open_, but CheckNamespaces has pushed its scope, so
        // EndScope must still run.
        if (empty) {
            handler_.ElementSpan(pos_, pos_, pos_);
            handler_.EndElement();
            EndScope();
        } else {
            open_.push_back(name);
            contentStarts_.push_back(pos_);
        }
        return empty;
    }

    // The prefixes this start tag declares come into scope; every prefix
    // of its names must be declared, here or around it, as a
    // namespace-aware reader demands.
    void CheckNamespaces(std::string_view name, std::size_t offset) {
        // The declarations are gathered in a pass of their own, because a name may use a prefix
        // that is declared further on in the same tag; the element's own name always comes before
        // them.
        const std::size_t before = prefixes_.size();
        for (const ScanAttribute& attribute : attributes_) {
            if (!attribute.name.starts_with("xmlns:")) continue;
            const std::string_view prefix = attribute.name.substr(6);
            if (!IsQualifiedName(attribute.name, 5))
                FailAt(offset, "the malformed namespace declaration \"" + std::string(attribute.name) + "\"");
            if (attribute.value.text.empty())
                FailAt(offset, "the namespace prefix \"" + std::string(prefix) + "\" declared empty");
            prefixes_.push_back(prefix);
        }
        // Pushed even when it is 0, since EndScope takes one entry for each element that ends.
        scopes_.push_back(prefixes_.size() - before);
        CheckPrefix(name, offset);
        for (const ScanAttribute& attribute : attributes_)
            if (!attribute.name.starts_with("xmlns:")) CheckPrefix(attribute.name, offset);
    }

    void CheckPrefix(std::string_view name, std::size_t offset) const {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos) return;
        if (!IsQualifiedName(name, colon))
            FailAt(offset, "the name \"" + std::string(name) + "\", which is no prefix and local name");
        const std::string_view prefix = name.substr(0, colon);
        // "xml" is bound by the namespace standard itself and needs no declaration.
        if (prefix == "xml" || std::find(prefixes_.begin(), prefixes_.end(), prefix) != prefixes_.end()) return;
        FailAt(offset, "the namespace prefix \"" + std::string(prefix) + "\" without a declaration");
    }

    void EndScope() {
        // The innermost element's prefixes are the last ones, so cutting the tail removes just
        // those. A prefix declared again further in stands here twice, and the outer declaration
        // stays in force.
        prefixes_.resize(prefixes_.size() - scopes_.back());
        scopes_.pop_back();
    }

    void CheckUniqueAttributes(std::size_t offset) {
        if (attributes_.size() < 2) return;
        names_.clear();
        for (const ScanAttribute& attribute : attributes_) names_.push_back(attribute.name);
        // Sorting makes equal names neighbours. It works on a copy, so that the handler gets the
        // attributes in document order.
        std::sort(names_.begin(), names_.end());
        const auto twice = std::adjacent_find(names_.begin(), names_.end());
        if (twice != names_.end()) FailAt(offset, "the attribute \"" + std::string(*twice) + "\" twice");
    }

    // Content calls this only while an element is open, so the stacks are not empty.
    void EndTag() {
        const std::size_t offset = pos_;
        pos_ += 2;
        const std::string_view name = Name();
        SkipSpaces();
        Expect('>', "\">\" at the end of an end tag");
        if (name != open_.back())
            FailAt(offset, "the end tag \"" + std::string(name) + "\" where \"" + std::string(open_.back()) +
                               "\" ends");
        open_.pop_back();
        // The content ends where the end tag starts, and pos_ already stands behind that tag.
        handler_.ElementSpan(contentStarts_.back(), offset, pos_);
        contentStarts_.pop_back();
        handler_.EndElement();
        EndScope();
    }

    // Character data is gathered between two tags: a plain run stays a view
    // into the document, anything resolved goes through the text buffer.
    void AddRaw(std::size_t start, std::size_t end) {
        // An empty run does not count as text, so an element with nothing between its tags causes
        // no Text call.
        if (start == end) return;
        if (!haveText_) {
            haveText_ = true;
            rawStart_ = start;
            rawEnd_ = end;
        } else if (!inBuffer_ && rawEnd_ == start) {
            rawEnd_ = end;
        } else {
            // A view can only grow by a run that starts where it ends. Behind a comment or a CDATA
            // mark there is a gap, so the runs are joined in the buffer.
            ToBuffer();
            text_.append(doc_.substr(start, end - start));
        }
    }

    // Has to run before anything is added to text_, which may still hold an earlier text: it
    // replaces that with the pending view. Once the buffer is in use, a further call changes
    // nothing.
    void ToBuffer() {
        if (inBuffer_) return;
        text_.assign(haveText_ ? doc_.substr(rawStart_, rawEnd_ - rawStart_) : std::string_view());
        haveText_ = true;
        inBuffer_ = true;
    }

    // Called before each tag but not at a comment or CDATA section, so "ab", a comment and "cd"
    // arrive as one text "abcd".
    void FlushText() {
        if (!haveText_) return;
        if (inBuffer_) handler_.Text({text_, false});
        else handler_.Text({doc_.substr(rawStart_, rawEnd_ - rawStart_), true});
        haveText_ = false;
        inBuffer_ = false;
    }

    void CharacterData() {
        std::size_t start = pos_;
        while (pos_ < doc_.size()) {
            const char c = doc_[pos_];
            if (c == '<') break;
            if (c == '&') {
                // In "x&amp;y" the run "x" is stored first, ToBuffer copies it, Reference adds
                // "&", and the closing AddRaw appends "y".
                AddRaw(start, pos_);
                ToBuffer();
                Reference(text_);
                start = pos_;
                continue;
            }
            if (c == '\r') {
                AddRaw(start, pos_);
                ToBuffer();
                // CRLF and a lone CR both become one LF, as XML demands. A CR written as a
                // reference does not pass here and is kept.
                text_ += '\n';
                ++pos_;
                if (pos_ < doc_.size() && doc_[pos_] == '\n') ++pos_;
                start = pos_;
                continue;
            }
            // The two bytes looked back at are character data: markup before them would end in ">"
            // and a reference in ";".
            if (c == '>' && pos_ >= 2 && doc_[pos_ - 1] == ']' && doc_[pos_ - 2] == ']')
                Fail("\"]]>\" in character data");
            ++pos_;
        }
        AddRaw(start, pos_);
    }

    void CData() {
        pos_ += 9;
        const std::size_t end = doc_.find("]]>", pos_);
        if (end == std::string_view::npos) Fail("a CDATA section that never ends");
        const std::string_view body = doc_.substr(pos_, end - pos_);
        // Nothing is resolved in a CDATA section, so without a CR it can stay a view.
        if (body.find('\r') == std::string_view::npos) {
            AddRaw(pos_, end);
        } else {
            ToBuffer();
            for (std::size_t i = 0; i < body.size(); ++i) {
                // A CR before an LF is dropped and the LF added in the next round; any other CR
                // becomes an LF.
                if (body[i] != '\r') text_ += body[i];
                else if (i + 1 >= body.size() || body[i + 1] != '\n') text_ += '\n';
            }
        }
        pos_ = end + 3;
    }

    // The document element with all its content, without recursion.
    void Content() {
        // A document element that closes itself has no content and leaves open_ empty.
        if (StartTag()) return;
        while (!open_.empty()) {
            if (pos_ >= doc_.size()) Fail("the end of the file inside \"" + std::string(open_.back()) + "\"");
            if (doc_[pos_] != '<') {
                CharacterData();
                continue;
            }
            // The order matters: comments and CDATA sections also start with "<!", which is
            // refused further down, and whatever is left is taken as a start tag.
            if (Looking("</")) {
                FlushText();
                EndTag();
            } else if (Looking("<!--")) {
                Comment();
            } else if (Looking("<![CDATA[")) {
                CData();
            } else if (Looking("<?")) {
                ProcessingInstruction();
            } else if (Looking("<!")) {
                Fail("a declaration inside an element");
            } else {
                FlushText();
                StartTag();
            }
        }
    }

    std::string_view doc_;
    ScanHandler& handler_;
    std::size_t pos_ = 0;
    std::vector<std::string_view> open_;
    // Where the content of each open element starts.
    std::vector<std::size_t> contentStarts_;
    // The namespace prefixes in scope, and how many each open element declared.
    std::vector<std::string_view> prefixes_;
    // Has one entry for each element in scope, including one that closes itself while its handler
    // calls run.
    std::vector<std::size_t> scopes_;
    std::vector<ScanAttribute> attributes_;
    // A deque: the values handed on stay where they are while more are added.
    std::deque<std::string> scratches_;
    std::vector<std::string_view> names_;
    // Holds the pending text only while inBuffer_ is set; otherwise rawStart_ and rawEnd_ bound it
    // in the document.
    std::string text_;
    bool haveText_ = false;
    bool inBuffer_ = false;
    std::size_t rawStart_ = 0;
    std::size_t rawEnd_ = 0;
};

}  // namespace

std::size_t LineAt(std::string_view document, std::size_t offset) {
    const std::string_view before = document.substr(0, std::min(offset, document.size()));
    return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
}

// The handler may already have received part of the document when an error comes back, and nothing
// is taken back. Only Malformed is caught, so any other exception, such as one from the handler,
// reaches the caller.
std::optional<ScanError> ScanXml(std::string_view document, ScanHandler& handler) {
    try {
        Scanner(document, handler).Run();
    } catch (const Malformed& malformed) {
        return ScanError{LineAt(document, malformed.offset), malformed.reason};
    }
    return std::nullopt;
}

}  // namespace tessel::compare
