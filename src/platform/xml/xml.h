// The XML operations the result loader needs, over MSXML 6 on Windows and
// libxml2 elsewhere. Both parse safely: no DTD is processed (a document with
// a DOCTYPE is refused as a parse error), no external entity or schema
// location is fetched, nothing touches the network.
//
// Operations documented as raising throw XmlFailure; the others report
// failure as an empty result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/com.h"
#include "support/phase_clock.h"

namespace tessel::xml {

// A failed operation: its code and the platform's description of it.
struct XmlFailure {
    HRESULT code;
    std::string description;
};

// The parser's error record; errorCode 0 means no error.
struct ParseErrorRecord {
    HRESULT errorCode = S_OK;
    std::string url;
    std::string reason;
    long line = 0;
    long column = 0;
};

// What the reader does with the content of an element it has just started.
enum class Content {
    kElements,  // hand its child elements on, each in turn
    kText,      // hand on its concatenated text, the text of all its descendants
    kSkip,      // hand on nothing of it
};

// One element as the reader starts it; valid only during the call it is given to.
class Element {
public:
    // The element name as written, with its prefix.
    virtual std::string_view Name() const = 0;
    // True when the element is in no namespace.
    virtual bool InNoNamespace() const = 0;
    // The value of the attribute of that name in no namespace, or nothing;
    // valid until the next call. Raises.
    virtual std::optional<std::string_view> Attribute(std::string_view name) const = 0;
    // Where value, as Attribute gave it, stands in the text being read,
    // byte for byte, with the same quote before and after it; null when the
    // text shows it otherwise (with a reference, say), or when the backend
    // cannot tell.
    virtual const char* InText(std::string_view /*value*/) const { return nullptr; }

protected:
    ~Element() = default;
};

// Receives the elements of a document in document order. Every started
// element ends, also one whose content is skipped or read as text.
class ContentHandler {
public:
    virtual Content StartElement(const Element& element) = 0;
    // The text of the element just started with Content::kText, and where
    // it stands in the text being read, byte for byte, with ">" before it
    // and "<" after it; inText is null when the text shows it otherwise or
    // the backend cannot tell.
    virtual void ElementText(std::string_view text, const char* inText) = 0;
    virtual void EndElement() = 0;

protected:
    ~ContentHandler() = default;
};

// What became of reading a document. Not loaded with an error code of 0:
// the parser gave up without saying why.
struct ReadOutcome {
    bool loaded = false;
    ParseErrorRecord error;
};

class SchemaCollection;

// Reads the whole file that fileName names into bytes, as ReadDiskFile
// does. False, with failure set, when it cannot be opened or read, when it
// is no file on a disk or when it is larger than MaxDocumentSize(), which
// the failure names. Raises only on lack of memory.
bool ReadFileBytes(std::string_view fileName, std::string& bytes, ParseErrorRecord& failure);

// The largest document, in bytes, that a load takes: what MSXML can count
// (on Windows), what this machine's memory holds loaded and shown (natively).
std::size_t MaxDocumentSize();

class Document {
public:
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // A new, empty document object; null when none can be created.
    static std::unique_ptr<Document> Create();

    // Parses the document from text. False when it is not well-formed. Raises.
    bool LoadXml(std::string_view text);
    // Switches validation during parsing off and attaches the schemas. Raises.
    void UseSchemas(const SchemaCollection& schemas);
    // Parses a whole file's bytes in text, checks them against the attached
    // schemas and hands the elements to handler; fileName names the file in
    // error records. What the handler was given stands only when the outcome
    // is loaded without error: a streaming backend hands on elements before
    // it has seen the end of the file. Then text holds the document's text
    // in UTF-8: the file's own text, without a byte order mark; a file in
    // another encoding is given converted (on Windows serialised by the
    // parser when the encoding is none whose code page is known). Where the
    // handler was told that a text stands in the text being read, text is
    // left as it was read. A failed allocation anywhere, the parser's too,
    // comes out as E_OUTOFMEMORY: in the error record, raised as XmlFailure,
    // or as std::bad_alloc. Raises. With phases, a backend that hands the
    // elements on in a walk after the parse (MSXML's) times the walk as the
    // phase "items"; libxml2 hands them on while it parses.
    ReadOutcome Read(std::string& text, std::string_view fileName, ContentHandler& handler,
                     PhaseClock* phases = nullptr);

private:
    friend class SchemaCollection;
    std::unique_ptr<Impl> impl_;
};

class SchemaCollection {
public:
    struct Impl;
    explicit SchemaCollection(std::unique_ptr<Impl> impl);
    ~SchemaCollection();
    SchemaCollection(const SchemaCollection&) = delete;
    SchemaCollection& operator=(const SchemaCollection&) = delete;

    // A new, empty collection; null unless its creation fully succeeded.
    static std::unique_ptr<SchemaCollection> Create();
    // Adds a parsed schema document under the namespace URI "". Raises.
    void Add(const Document& schema);

private:
    friend class Document;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessel::xml
