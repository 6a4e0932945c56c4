// The XML operations over libxml2.
//
// Error codes. libxml2 reports its own error numbers (xmlParserErrors); they
// become HRESULTs as MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, code), so the
// libxml2 code is the low word of the result (0x80040000 | code). Files that
// cannot be opened give the Windows codes a host expects:
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the file does not exist and
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) when it cannot be read. A document
// with a DOCTYPE is stopped at the declaration and reported with
// XML_ERR_USER_STOP (the parser stopped on our request). A failed allocation
// (XML_ERR_NO_MEMORY) is E_OUTOFMEMORY.
//
// Safety. Files are read through a descriptor that we open (the name is
// never taken as a URI), with XML_PARSE_NONET; the DOCTYPE refusal means no
// DTD is ever processed, so entity substitution reaches only the predefined
// entities and character references. libxml2 prints nothing: every thread
// that makes a document, and every thread started later, has silent generic
// and structured error handlers, and errors reach us through the SAX
// handler's and the validator's own handlers. An error that libxml2 raises
// without a parser, such as a byte that the input's encoding cannot decode,
// still fails the read: it stops the parser, and any error fails it.
//
// A file is read as one stream: the compiled schema is plugged into the SAX
// handler, so the document is parsed, validated and handed on at once and no
// tree is built. As with a tree that is parsed first and validated after, a
// parse error anywhere in the file wins over a schema error before it.
#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "platform/system/native/memory_left.h"
#include "platform/xml/xml.h"

namespace tessel::xml {
namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// Attribute values then come with &amp; and character references replaced,
// as a tree gives them; without a DTD there are no other entities.
constexpr int kReadOptions = kParseOptions | XML_PARSE_NOENT;
constexpr const char* kDoctypeReason = "DTD is prohibited.";
// The parser is fed in pieces of this size; large enough that feeding costs
// nothing, small enough that no piece nears the parser's int sizes.
constexpr std::size_t kChunkSize = 1 << 20;
// The pieces in which a document in another encoding is converted to UTF-8:
// far below the int sizes of libxml2's buffers.
constexpr std::size_t kConversionPiece = 1 << 24;

HRESULT FromLibxml2(int code) {
    if (code == XML_ERR_NO_MEMORY) return E_OUTOFMEMORY;
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, static_cast<unsigned>(code));
}

void IgnoreGenericError(void*, const char*, ...) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

std::string TrimmedMessage(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string_view View(const xmlChar* text) {
    return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// Collects the first error that libxml2 reports during one operation, and
// whether memory ran out at any point of it.
struct ErrorSink {
    bool seen = false;
    bool outOfMemory = false;
    ParseErrorRecord record;

    // Called from libxml2's C code: nothing may be thrown through it.
    void Take(const xmlError* error) noexcept {
        if (error != nullptr && error->code == XML_ERR_NO_MEMORY) outOfMemory = true;
        if (seen || error == nullptr || error->level < XML_ERR_ERROR) return;
        seen = true;
        record.errorCode = FromLibxml2(error->code);
        record.line = error->line;
        record.column = error->int2;
        try {
            record.url = error->file != nullptr ? error->file : "";
            record.reason = TrimmedMessage(error->message);
        } catch (const std::bad_alloc&) {
            record.errorCode = E_OUTOFMEMORY;
        }
    }
    static void Handler(void* sink, xmlErrorPtr error) { static_cast<ErrorSink*>(sink)->Take(error); }
};

// The parse in progress on this thread: libxml2 hands its structured parser
// errors the user data of whoever owns the SAX handler at the time, which is
// the schema's plug while one is attached.
struct ParseState {
    ErrorSink errors;
    bool doctypeSeen = false;
    long doctypeLine = 0;
    long doctypeColumn = 0;

    void Doctype(xmlParserCtxtPtr parser) {
        if (!doctypeSeen) {
            doctypeSeen = true;
            doctypeLine = xmlSAX2GetLineNumber(parser);
            doctypeColumn = xmlSAX2GetColumnNumber(parser);
        }
        xmlStopParser(parser);
    }
    // The failure of a parse that did not end well-formed.
    ParseErrorRecord Failure(xmlParserCtxtPtr parser) const {
        ParseErrorRecord failure;
        if (doctypeSeen) {
            failure.errorCode = FromLibxml2(XML_ERR_USER_STOP);
            failure.reason = kDoctypeReason;
            failure.line = doctypeLine;
            failure.column = doctypeColumn;
        } else if (errors.seen) {
            failure = errors.record;
        } else {
            failure.errorCode = FromLibxml2(parser->errNo != 0 ? parser->errNo : XML_ERR_INTERNAL_ERROR);
            failure.reason = "The document could not be parsed.";
        }
        return failure;
    }
};
thread_local ParseState* currentParse = nullptr;

void OnStructuredError(void*, xmlErrorPtr error) {
    if (currentParse != nullptr) currentParse->errors.Take(error);
}

// Nothing of libxml2 reaches stderr: not from this thread, whose structured
// errors go to the parse in progress, nor from any thread that first uses
// libxml2 later.
void SilenceLibxml2() {
    static std::once_flag defaults;
    std::call_once(defaults, [] {
        xmlThrDefSetGenericErrorFunc(nullptr, IgnoreGenericError);
        xmlThrDefSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
    });
    thread_local bool silenced = false;
    if (silenced) return;
    xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
    xmlSetStructuredErrorFunc(nullptr, OnStructuredError);
    silenced = true;
}

// Makes state the thread's parse in progress for one scope. The parser's
// errors also reach it through the thread's structured error handler: the
// schema's plug keeps no handler of the SAX handler it replaces, and errors
// raised without a parser (of the input's decoding, of memory) go there.
class CurrentParse {
public:
    explicit CurrentParse(ParseState& state) : previous_(currentParse) { currentParse = &state; }
    ~CurrentParse() { currentParse = previous_; }
    CurrentParse(const CurrentParse&) = delete;
    CurrentParse& operator=(const CurrentParse&) = delete;

private:
    ParseState* previous_;
};

// The first schema error of a streaming validation. Those errors come
// without a place; they are raised while the parser stands at the end of
// the tag that broke the schema, which is the place.
struct SchemaErrorSink {
    ErrorSink errors;
    xmlParserCtxtPtr parser = nullptr;

    static void Handler(void* data, xmlErrorPtr error) {
        auto& sink = *static_cast<SchemaErrorSink*>(data);
        const bool first = !sink.errors.seen;
        sink.errors.Take(error);
        if (!first || !sink.errors.seen || sink.parser == nullptr) return;
        if (sink.errors.record.line == 0) {
            sink.errors.record.line = xmlSAX2GetLineNumber(sink.parser);
            sink.errors.record.column = xmlSAX2GetColumnNumber(sink.parser);
        }
        if (sink.errors.record.url.empty() && sink.parser->input != nullptr && sink.parser->input->filename) {
            try {
                sink.errors.record.url = sink.parser->input->filename;
            } catch (const std::bad_alloc&) {
                sink.errors.record.errorCode = E_OUTOFMEMORY;
            }
        }
    }
};

void OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    if (currentParse != nullptr) currentParse->Doctype(static_cast<xmlParserCtxtPtr>(context));
}

struct ParserDeleter {
    void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};
using ParserPtr = std::unique_ptr<xmlParserCtxt, ParserDeleter>;
struct DocDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct SchemaDeleter {
    void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
};
struct ValidatorDeleter {
    void operator()(xmlSchemaValidCtxtPtr validator) const { xmlSchemaFreeValidCtxt(validator); }
};
struct PlugDeleter {
    void operator()(xmlSchemaSAXPlugPtr plug) const { xmlSchemaSAXUnplug(plug); }
};
struct BufferDeleter {
    void operator()(xmlBufferPtr buffer) const { xmlBufferFree(buffer); }
};

// The document's text in UTF-8: a file in another encoding is converted as
// the parser converted it, in pieces, and a byte order mark goes, as in a
// serialised document.
void MakeUtf8(xmlParserCtxtPtr parser, std::string& text) {
    xmlCharEncodingHandlerPtr encoder =
        parser->input != nullptr && parser->input->buf != nullptr ? parser->input->buf->encoder : nullptr;
    if (encoder == nullptr) {
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        return;
    }
    const std::unique_ptr<xmlBuffer, BufferDeleter> in(xmlBufferCreateSize(kConversionPiece));
    const std::unique_ptr<xmlBuffer, BufferDeleter> out(xmlBufferCreateSize(kConversionPiece * 2 + 16));
    if (!in || !out) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to convert the document."};
    // A converter keeps state between calls; this one starts afresh and
    // keeps its state from piece to piece.
    const std::unique_ptr<xmlCharEncodingHandler, decltype(&xmlCharEncCloseFunc)> fresh(
        xmlFindCharEncodingHandler(encoder->name), &xmlCharEncCloseFunc);
    if (!fresh) throw XmlFailure{E_FAIL, "The document could not be converted to UTF-8."};
    std::string converted;
    converted.reserve(text.size() + text.size() / 2);
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t piece = std::min(kConversionPiece, text.size() - offset);
        if (xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(text.data() + offset), static_cast<int>(piece)) != 0)
            throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to convert the document."};
        offset += piece;
        // What is left in the input is the start of a character that the next piece completes.
        for (;;) {
            const int before = xmlBufferLength(in.get());
            if (xmlCharEncInFunc(fresh.get(), out.get(), in.get()) < 0)
                throw XmlFailure{E_FAIL, "The document could not be converted to UTF-8."};
            converted.append(reinterpret_cast<const char*>(xmlBufferContent(out.get())),
                             static_cast<std::size_t>(xmlBufferLength(out.get())));
            xmlBufferEmpty(out.get());
            if (xmlBufferLength(in.get()) == 0 || xmlBufferLength(in.get()) == before) break;
        }
    }
    if (xmlBufferLength(in.get()) != 0) throw XmlFailure{E_FAIL, "The document could not be converted to UTF-8."};
    text = std::move(converted);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

// Where the byte at offset stands in text: line and column, in bytes.
void PlaceOfByte(std::string_view text, std::size_t offset, ParseErrorRecord& record) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n');
    record.line = static_cast<long>(std::count(before.begin(), before.end(), '\n')) + 1;
    record.column = static_cast<long>(lineStart == std::string_view::npos ? offset + 1 : offset - lineStart);
}

// libxml2 2.9.14 crashes where memory runs out in the middle of a large text
// (its schema validator, which gathers an element's text piece by piece,
// reads the null that a failed reallocation gave). So a text or an attribute
// value that the memory left could not hold a few times over (measured: the
// parser's input, the validator's copy and ours take up to three times its
// size) is refused before the parser sees it, as lack of memory. The
// longest run of bytes without a "<" holds the longest text or value.
constexpr std::uint64_t kCopiesOfAText = 4;

std::optional<ParseErrorRecord> TextTooLargeForMemory(std::string_view text) {
    // Without a limit nothing fails: the system gives what is asked.
    const std::optional<std::uint64_t> left = MemoryLeft();
    if (!left) return std::nullopt;
    std::size_t longest = 0;
    std::size_t longestAt = 0;
    for (std::size_t at = 0; at < text.size();) {
        const void* found = std::memchr(text.data() + at, '<', text.size() - at);
        const std::size_t end = found == nullptr ? text.size() : static_cast<const char*>(found) - text.data();
        if (end - at > longest) {
            longest = end - at;
            longestAt = at;
        }
        at = end + 1;
    }
    if (longest <= *left / kCopiesOfAText) return std::nullopt;
    ParseErrorRecord record;
    record.errorCode = E_OUTOFMEMORY;
    record.reason = "Not enough memory to read a text of " + std::to_string(longest) + " bytes.";
    PlaceOfByte(text, longestAt, record);
    return record;
}

// Parses a whole document from memory into a tree (the schema's own text).
std::unique_ptr<xmlDoc, DocDeleter> ParseDocument(std::string_view text, ParseErrorRecord& failure) {
    ParserPtr parser(xmlNewParserCtxt());
    if (!parser) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to create the XML parser."};
    parser->sax->internalSubset = OnDoctype;
    parser->sax->serror = OnStructuredError;

    ParseState state;
    std::unique_ptr<xmlDoc, DocDeleter> doc;
    {
        const CurrentParse current(state);
        doc.reset(xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                    kParseOptions));
    }
    if (!state.doctypeSeen && doc && parser->wellFormed && !state.errors.seen) return doc;
    failure = state.Failure(parser.get());
    return nullptr;
}

// One read of a file: the SAX callbacks, their element, and where in the
// content of a skipped or text element the stream is.
class StreamReader final : public Element {
public:
    // text is what the parser is fed; a text with a byte order mark loses it
    // after the read, so nothing is said to stand in it.
    StreamReader(ContentHandler& handler, ParseState& state, const std::string& text)
        : handler_(handler), state_(state), text_(text), textStays_(!text.starts_with("\xEF\xBB\xBF")) {}

    // The SAX handler of the read; its callbacks take this reader as data.
    static void Prepare(xmlSAXHandler& sax) {
        // Only what the read needs: no tree is built, no entity is looked up
        // beyond the predefined ones, which the parser knows itself.
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.internalSubset = OnReaderDoctype;
        sax.startElementNs = OnStart;
        sax.endElementNs = OnEnd;
        sax.characters = OnCharacters;
        sax.ignorableWhitespace = OnCharacters;
        sax.cdataBlock = OnCharacters;
        sax.serror = OnStructuredError;
    }

    void SetParser(xmlParserCtxtPtr parser) { parser_ = parser; }
    // Rethrows what a callback could not let through the parser.
    void RethrowPending() const {
        if (pending_) std::rethrow_exception(pending_);
    }

    std::string_view Name() const override {
        if (prefix_ == nullptr) return View(localName_);
        qualifiedName_.assign(View(prefix_));
        qualifiedName_ += ':';
        qualifiedName_ += View(localName_);
        return qualifiedName_;
    }
    bool InNoNamespace() const override { return uri_ == nullptr; }
    std::optional<std::string_view> Attribute(std::string_view name) const override {
        // Each attribute is five pointers: local name, prefix, URI, value, end of value.
        for (int i = 0; i < attributeCount_; ++i) {
            const xmlChar* const* attribute = attributes_ + 5 * i;
            const char* localName = reinterpret_cast<const char*>(attribute[0]);
            // The first byte tells most names apart without a call.
            if (attribute[2] == nullptr && (name.empty() || localName[0] == name[0]) &&
                std::strncmp(localName, name.data(), name.size()) == 0 && localName[name.size()] == '\0') {
                return std::string_view(reinterpret_cast<const char*>(attribute[3]),
                                        static_cast<std::size_t>(attribute[4] - attribute[3]));
            }
        }
        return std::nullopt;
    }
    const char* InText(std::string_view value) const override {
        const char* place = InRead(reinterpret_cast<const xmlChar*>(value.data()), value.size());
        if (place == nullptr) return nullptr;
        const char quote = place[-1];
        return (quote == '"' || quote == '\'') && place[value.size()] == quote ? place : nullptr;
    }

private:
    static StreamReader& Of(void* data) { return *static_cast<StreamReader*>(data); }

    // Where the length bytes at bytes, which the parser handed on, stand in
    // the text being read, byte for byte and with a byte before and after
    // them; null when they are not in the parser's input or that is not the
    // text unconverted. The parser's input is the text from the place it
    // consumed up to, and only what is found there in the text is trusted.
    const char* InRead(const xmlChar* bytes, std::size_t length) const {
        const xmlParserInputPtr input = parser_->input;
        if (!textStays_ || input == nullptr || input->buf == nullptr || input->buf->encoder != nullptr ||
            bytes < input->base || bytes >= input->end)
            return nullptr;
        const std::size_t offset = input->consumed + static_cast<std::size_t>(bytes - input->base);
        if (offset == 0 || offset + length >= text_.size()) return nullptr;
        const char* place = text_.data() + offset;
        return std::memcmp(place, bytes, length) == 0 ? place : nullptr;
    }

    template <typename Step>
    void Guarded(Step step) {
        if (pending_) return;
        try {
            step();
        } catch (...) {
            pending_ = std::current_exception();
            xmlStopParser(parser_);
        }
    }

    static void OnReaderDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        StreamReader& reader = Of(data);
        reader.state_.Doctype(reader.parser_);
    }

    static void OnStart(void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int,
                        const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
        StreamReader& reader = Of(data);
        if (reader.quietDepth_ > 0) {
            ++reader.quietDepth_;
            return;
        }
        reader.localName_ = localName;
        reader.prefix_ = prefix;
        reader.uri_ = uri;
        reader.attributeCount_ = attributeCount;
        reader.attributes_ = attributes;
        reader.Guarded([&] {
            const Content content = reader.handler_.StartElement(reader);
            if (content == Content::kElements) return;
            reader.quietDepth_ = 1;
            reader.collecting_ = content == Content::kText;
            reader.collected_.clear();
            reader.collectedInText_ = nullptr;
        });
    }

    static void OnEnd(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        StreamReader& reader = Of(data);
        if (reader.quietDepth_ > 1) {
            --reader.quietDepth_;
            return;
        }
        reader.Guarded([&] {
            if (reader.quietDepth_ == 1) {
                reader.quietDepth_ = 0;
                if (reader.collecting_) reader.handler_.ElementText(reader.collected_, reader.CollectedInText());
                reader.collecting_ = false;
            }
            reader.handler_.EndElement();
        });
    }

    static void OnCharacters(void* data, const xmlChar* text, int length) {
        StreamReader& reader = Of(data);
        if (!reader.collecting_) return;
        // Where the first piece stands; the pieces after it are there too
        // when the whole reads so (CollectedInText).
        if (reader.collected_.empty()) reader.collectedInText_ = reader.InRead(text, static_cast<std::size_t>(length));
        reader.Guarded([&] { reader.collected_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)); });
    }

    // Where the text collected stands in the text being read, between ">"
    // and "<".
    const char* CollectedInText() const {
        const char* place = collectedInText_;
        if (place == nullptr || collected_.empty() || place[-1] != '>') return nullptr;
        const std::size_t length = collected_.size();
        if (static_cast<std::size_t>(text_.data() + text_.size() - place) <= length) return nullptr;
        return std::memcmp(place, collected_.data(), length) == 0 && place[length] == '<' ? place : nullptr;
    }

    ContentHandler& handler_;
    ParseState& state_;
    const std::string& text_;
    const bool textStays_;
    xmlParserCtxtPtr parser_ = nullptr;
    std::exception_ptr pending_;
    // The element being started.
    const xmlChar* localName_ = nullptr;
    const xmlChar* prefix_ = nullptr;
    const xmlChar* uri_ = nullptr;
    int attributeCount_ = 0;
    const xmlChar** attributes_ = nullptr;
    mutable std::string qualifiedName_;
    // Above 0 inside an element whose content is skipped or collected as
    // text: the depth below it, counting itself.
    std::size_t quietDepth_ = 0;
    bool collecting_ = false;
    std::string collected_;
    // Where the first piece collected stands in the text, or null.
    const char* collectedInText_ = nullptr;
};

}  // namespace

// ---- schema collection ------------------------------------------------------

struct SchemaCollection::Impl {
    std::shared_ptr<xmlSchema> schema;
};

SchemaCollection::SchemaCollection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SchemaCollection::~SchemaCollection() = default;

std::unique_ptr<SchemaCollection> SchemaCollection::Create() {
    return std::make_unique<SchemaCollection>(std::make_unique<Impl>());
}

// ---- files ------------------------------------------------------------------

std::size_t MaxDocumentSize() {
    // The parser is fed in pieces and counts in longs and size_t; what
    // limits a file is the memory to hold it. Loaded and shown, a result
    // takes about six times its file at the peak (2 GB: 12.9 GB): a file
    // larger than a seventh of the machine's memory is refused rather than
    // left to exhaust it.
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return static_cast<std::size_t>(PTRDIFF_MAX);
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) / 7;
}

// ---- documents --------------------------------------------------------------

struct Document::Impl {
    std::shared_ptr<xmlSchema> schema;
    // The text LoadXml last parsed without error; a read leaves none.
    std::string text;
};

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::Create() {
    xmlInitParser();
    SilenceLibxml2();
    return std::make_unique<Document>(std::make_unique<Impl>());
}

bool Document::LoadXml(std::string_view text) {
    impl_->text.clear();
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    ParseErrorRecord failure;
    if (!ParseDocument(text, failure)) {
        if (failure.errorCode == E_OUTOFMEMORY) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to parse the text."};
        return false;
    }
    impl_->text.assign(text);
    return true;
}

void Document::UseSchemas(const SchemaCollection& schemas) { impl_->schema = schemas.impl_->schema; }

ReadOutcome Document::Read(std::string& text, std::string_view fileName, ContentHandler& handler, PhaseClock*) {
    ReadOutcome outcome;
    impl_->text.clear();
    const std::string path(fileName);
    if (std::optional<ParseErrorRecord> refusal = TextTooLargeForMemory(text)) {
        outcome.error = std::move(*refusal);
        return outcome;
    }

    xmlSAXHandler sax;
    StreamReader::Prepare(sax);
    ParseState state;
    StreamReader reader(handler, state, text);
    // The first bytes go in with the creation, where the parser detects the encoding.
    const std::size_t start = std::min<std::size_t>(text.size(), 4);
    ParserPtr parser(xmlCreatePushParserCtxt(&sax, &reader, text.data(), static_cast<int>(start), path.c_str()));
    if (!parser) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to create the XML parser."};
    reader.SetParser(parser.get());
    xmlCtxtUseOptions(parser.get(), kReadOptions);

    SchemaErrorSink schemaErrors;
    schemaErrors.parser = parser.get();
    std::unique_ptr<xmlSchemaValidCtxt, ValidatorDeleter> validator;
    std::unique_ptr<xmlSchemaSAXPlugStruct, PlugDeleter> plug;
    if (impl_->schema) {
        validator.reset(xmlSchemaNewValidCtxt(impl_->schema.get()));
        if (!validator) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to create the schema validator."};
        xmlSchemaSetValidStructuredErrors(validator.get(), &SchemaErrorSink::Handler, &schemaErrors);
        plug.reset(xmlSchemaSAXPlug(validator.get(), &parser->sax, &parser->userData));
        if (!plug) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to attach the schema validator."};
    }

    // A chunk the parser could not take (its input could not be decoded,
    // memory ran out) stops it without making the document ill-formed.
    int refused = XML_ERR_OK;
    std::size_t offset = start;
    {
        const CurrentParse current(state);
        do {
            const std::size_t piece = std::min(kChunkSize, text.size() - offset);
            const bool last = offset + piece == text.size();
            const int status = xmlParseChunk(parser.get(), text.data() + offset, static_cast<int>(piece), last ? 1 : 0);
            if (refused == XML_ERR_OK) refused = status;
            offset += piece;
        } while (offset < text.size() && !parser->disableSAX && parser->instate != XML_PARSER_EOF);
    }
    reader.RethrowPending();

    if (state.errors.outOfMemory || schemaErrors.errors.outOfMemory) {
        outcome.error = ParseErrorRecord{E_OUTOFMEMORY, path, "Not enough memory to read the document.", 0, 0};
        return outcome;
    }
    if (state.doctypeSeen || !parser->wellFormed || state.errors.seen || refused != XML_ERR_OK) {
        outcome.error = state.Failure(parser.get());
        if (outcome.error.errorCode == FromLibxml2(XML_ERR_INTERNAL_ERROR) && refused != XML_ERR_OK)
            outcome.error.errorCode = FromLibxml2(refused > 0 ? refused : XML_ERR_INVALID_ENCODING);
        if (outcome.error.line == 0 && !state.doctypeSeen) {
            // Raised without a parser: the place is where the undecoded input starts.
            const xmlParserInputBufferPtr input = parser->input != nullptr ? parser->input->buf : nullptr;
            const std::size_t undecoded = input != nullptr && input->raw != nullptr ? xmlBufUse(input->raw) : 0;
            PlaceOfByte(text, offset - std::min(offset, undecoded), outcome.error);
        }
        if (outcome.error.url.empty()) outcome.error.url = path;
        return outcome;
    }
    outcome.loaded = true;
    if (validator) {
        const int validity = xmlSchemaIsValid(validator.get());
        if (schemaErrors.errors.seen) {
            outcome.error = schemaErrors.errors.record;
            return outcome;
        }
        if (validity != 1) {
            outcome.error.errorCode = FromLibxml2(XML_SCHEMAV_INTERNAL);
            outcome.error.reason = "The document does not satisfy the schema.";
            return outcome;
        }
    }
    MakeUtf8(parser.get(), text);
    return outcome;
}

void SchemaCollection::Add(const Document& schema) {
    // Compiled from the schema's own text, so that the compiled form owns
    // everything it refers to, and once a process: compiling the schema
    // takes longer than reading a small file, and the compiled form is only
    // read by validation.
    const std::string& text = schema.impl_->text;
    static std::mutex compiledMutex;
    static std::string compiledText;
    static std::shared_ptr<xmlSchema> compiledSchema;
    const std::lock_guard<std::mutex> lock(compiledMutex);
    if (compiledSchema && compiledText == text) {
        impl_->schema = compiledSchema;
        return;
    }
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size())), &xmlSchemaFreeParserCtxt);
    if (!parser) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to read the schema."};
    ErrorSink errors;
    xmlSchemaSetParserStructuredErrors(parser.get(), &ErrorSink::Handler, &errors);
    xmlSchemaPtr compiled = nullptr;
    {
        // Errors raised without the schema's parser reach it here too.
        ParseState state;
        const CurrentParse current(state);
        compiled = xmlSchemaParse(parser.get());
        if (state.errors.seen && !errors.seen) errors = state.errors;
        errors.outOfMemory = errors.outOfMemory || state.errors.outOfMemory;
    }
    // libxml2 2.9 may hand out a schema that it could not finish for lack
    // of memory, and crashes when that one is freed: it is let go unfreed.
    if (errors.outOfMemory) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to compile the schema."};
    if (compiled == nullptr) {
        throw XmlFailure{errors.seen ? errors.record.errorCode : E_FAIL,
                         errors.seen ? errors.record.reason : "The schema could not be compiled."};
    }
    std::shared_ptr<xmlSchema> owned(compiled, SchemaDeleter());
    compiledText = text;
    compiledSchema = owned;
    impl_->schema = std::move(owned);
}

}  // namespace tessel::xml
