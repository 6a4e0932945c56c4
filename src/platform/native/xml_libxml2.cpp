// The XML operations over libxml2.
//
// Error codes. libxml2 reports its own error numbers (xmlParserErrors); they
// become HRESULTs as MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, code), so the
// libxml2 code is the low word of the result (0x80040000 | code). Files that
// cannot be opened give the Windows codes a host expects:
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the file does not exist and
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) when it cannot be read. A document
// with a DOCTYPE is stopped at the declaration and reported with
// XML_ERR_USER_STOP (the parser stopped on our request).
//
// Safety. Documents are read from a descriptor that we open (the name is
// never taken as a URI), with XML_PARSE_NONET and without entity
// substitution; the DOCTYPE refusal means no DTD is ever processed.
#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/xml.h"

namespace tessel::xml {
namespace {

// The last two flags stop libxml2 from printing messages itself; errors reach the caller through
// the structured handlers instead.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
constexpr const char* kDoctypeReason = "DTD is prohibited.";

// For example, XML_ERR_TAG_NAME_MISMATCH is 76, or 0x4C, and becomes 0x8004004C.
HRESULT FromLibxml2(int code) { return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, static_cast<unsigned>(code)); }

// libxml2 ends its messages with a newline, which would otherwise show up in the reason given to
// the caller. A null message becomes empty text.
std::string TrimmedMessage(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Collects the first error that libxml2 reports during one operation.
struct ErrorSink {
    bool seen = false;
    ParseErrorRecord record;

    void Take(const xmlError* error) {
        // Warnings are below XML_ERR_ERROR and are passed over. Only the first error is kept, as
        // later ones are often just consequences of it.
        if (seen || error == nullptr || error->level < XML_ERR_ERROR) return;
        seen = true;
        record.errorCode = FromLibxml2(error->code);
        // The strings are copied because the error record belongs to libxml2 and is only good for
        // the duration of the callback.
        record.url = error->file != nullptr ? error->file : "";
        record.reason = TrimmedMessage(error->message);
        record.line = error->line;
        // libxml2 stores the column of an error in int2, with 0 when it has none.
        record.column = error->int2;
    }
    // The shape libxml2 requires of a structured error callback; sink is the pointer registered
    // with it, so the ErrorSink must outlive the operation.
    static void Handler(void* sink, xmlErrorPtr error) { static_cast<ErrorSink*>(sink)->Take(error); }
};

// The parse in progress on this thread: libxml2 passes its callbacks the
// parser context only.
struct ParseState {
    ErrorSink errors;
    bool doctypeSeen = false;
    long doctypeLine = 0;
    long doctypeColumn = 0;
};
// Points at a local of ParseDocument and is set only around the parse call. Being per thread, it
// keeps parses on different threads from mixing their errors.
thread_local ParseState* currentParse = nullptr;

void OnStructuredError(void*, xmlErrorPtr error) {
    if (currentParse != nullptr) currentParse->errors.Take(error);
}

// Takes the place of libxml2's own internalSubset handler, so no DTD node is built for the
// document.
void OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    if (currentParse != nullptr && !currentParse->doctypeSeen) {
        currentParse->doctypeSeen = true;
        // The position is read before the parser is stopped, while it still stands at the
        // declaration.
        currentParse->doctypeLine = xmlSAX2GetLineNumber(context);
        currentParse->doctypeColumn = xmlSAX2GetColumnNumber(context);
    }
    xmlStopParser(parser);
}

struct ParserDeleter {
    void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};
struct DocDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct SchemaDeleter {
    void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
};
// Text returned by libxml2 comes from its own allocator and must go back through xmlFree, not
// delete or free.
struct FreeXmlChar {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, FreeXmlChar>;

// Closes the descriptor on every way out of a load. A negative value stands for a failed open and
// is not closed; copying is disabled so that no descriptor is closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Sorts errno values into the two codes: ENOTDIR, as for a path that goes through a regular file,
// counts as not found, while whatever is not listed, such as EACCES or EISDIR, counts as access
// denied.
ParseErrorRecord OpenFailure(int error, std::string_view fileName) {
    ParseErrorRecord record;
    record.url = std::string(fileName);
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            record.errorCode = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            record.reason = "The system cannot find the file specified.";
            break;
        default:
            record.errorCode = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
            record.reason = "Access is denied.";
            break;
    }
    return record;
}

// Parses a whole document from a descriptor or memory; parse is the libxml2 call.
template <typename ParseCall>
std::unique_ptr<xmlDoc, DocDeleter> ParseDocument(ParseCall parse, ParseErrorRecord& failure) {
    // Returns the document only if it is well formed; otherwise returns null with failure filled
    // in. Running out of memory for the parser is thrown, since it says nothing about the
    // document.
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(xmlNewParserCtxt());
    if (!parser) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to create the XML parser."};
    // The handler table belongs to this parser context, so the replacements do not affect other
    // parsers.
    parser->sax->internalSubset = OnDoctype;
    parser->sax->serror = OnStructuredError;

    ParseState state;
    currentParse = &state;
    std::unique_ptr<xmlDoc, DocDeleter> doc(parse(parser.get()));
    currentParse = nullptr;

    // Checked before anything else: stopping the parser also leaves it without a usable result,
    // and that must be reported as the DOCTYPE refusal and not as a general parse error.
    if (state.doctypeSeen) {
        failure.errorCode = FromLibxml2(XML_ERR_USER_STOP);
        failure.reason = kDoctypeReason;
        failure.line = state.doctypeLine;
        failure.column = state.doctypeColumn;
        return nullptr;
    }
    if (doc && parser->wellFormed) return doc;
    if (state.errors.seen) {
        failure = state.errors.record;
    } else {
        // Used when the parse failed without a structured error: the parser's own error number is
        // taken if it has one, otherwise the internal error code, so the result is always a
        // failure code.
        failure.errorCode = FromLibxml2(parser->errNo != 0 ? parser->errNo : XML_ERR_INTERNAL_ERROR);
        failure.reason = "The document could not be parsed.";
    }
    return nullptr;
}

}  // namespace

// ---- nodes ------------------------------------------------------------------

ChildCursor::ChildCursor() = default;
ChildCursor::ChildCursor(ChildCursor&&) noexcept = default;
ChildCursor& ChildCursor::operator=(ChildCursor&&) noexcept = default;
ChildCursor::~ChildCursor() = default;

// Steps through siblings of all kinds, including text and comments, so callers that want elements
// test IsElement. After the last one it keeps returning an empty Node, which converts to false.
Node ChildCursor::Next() {
    Node node;
    node.node_ = next_;
    if (next_ != nullptr) next_ = next_->next;
    return node;
}

// A Node only borrows a pointer into the document tree and frees nothing. It must not be used
// after its Document is destroyed or loads again.
Node::Node() = default;
Node::Node(const Node&) = default;
Node& Node::operator=(const Node&) = default;
Node::Node(Node&&) noexcept = default;
Node& Node::operator=(Node&&) noexcept = default;
Node::~Node() = default;

Node::operator bool() const { return node_ != nullptr; }

std::string Node::Name() const {
    if (node_ == nullptr || node_->name == nullptr) return {};
    std::string name;
    // Rebuilds the name as written: an element x:item gives "x:item", while one in a default
    // namespace has no prefix and gives plain "item".
    if (node_->type == XML_ELEMENT_NODE && node_->ns != nullptr && node_->ns->prefix != nullptr) {
        name = reinterpret_cast<const char*>(node_->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char*>(node_->name);
    return name;
}

bool Node::IsElement() const { return node_ != nullptr && node_->type == XML_ELEMENT_NODE; }

Node Node::SelectChild(std::string_view name) const {
    Node found;
    if (node_ == nullptr) return found;
    // "./NAME": the first child element of that name in no namespace.
    for (xmlNodePtr child = node_->children; child != nullptr; child = child->next) {
        // An element in a default namespace is skipped even though Name() returns the same text
        // for it, because its ns is set.
        if (child->type == XML_ELEMENT_NODE && child->ns == nullptr &&
            name == reinterpret_cast<const char*>(child->name)) {
            found.node_ = child;
            break;
        }
    }
    return found;
}

std::string Node::Text() const {
    if (node_ == nullptr) return {};
    // Gathers the text of all descendants as well: for <a>x<b>y</b></a> the result is "xy".
    // libxml2 allocates the string, so XmlText frees it.
    const XmlText text(xmlNodeGetContent(node_));
    return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

std::optional<std::string> Node::Attribute(std::string_view name) const {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE) return std::nullopt;
    // A string_view need not end in a zero, which the libxml2 call relies on.
    const std::string key(name);
    xmlAttrPtr attribute = xmlHasNsProp(node_, reinterpret_cast<const xmlChar*>(key.c_str()), nullptr);
    // The lookup can also return a default value declared in a DTD, which is a different structure
    // behind the same pointer type; only a real attribute node is accepted.
    if (attribute == nullptr || attribute->type != XML_ATTRIBUTE_NODE) return std::nullopt;
    const XmlText value(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
    // A present but empty attribute gives an empty string, so that callers can tell it from a
    // missing one, which gives nullopt.
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

ChildCursor Node::Children() const {
    ChildCursor cursor;
    // An empty Node gives a cursor that is already at its end, so callers can loop without testing
    // the node first.
    cursor.next_ = node_ != nullptr ? node_->children : nullptr;
    return cursor;
}

// ---- schema collection ------------------------------------------------------

struct SchemaCollection::Impl {
    // Shared with each Document that has called UseSchemas, so the compiled schema lives as long
    // as its last user.
    std::shared_ptr<xmlSchema> schema;
};

SchemaCollection::SchemaCollection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SchemaCollection::~SchemaCollection() = default;

std::unique_ptr<SchemaCollection> SchemaCollection::Create() {
    return std::make_unique<SchemaCollection>(std::make_unique<Impl>());
}

// ---- documents --------------------------------------------------------------

struct Document::Impl {
    std::unique_ptr<xmlDoc, DocDeleter> doc;
    ParseErrorRecord lastFailure;
    std::shared_ptr<xmlSchema> schema;
};

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::Create() {
    // Sets up libxml2's global state before the first parse; repeated calls do nothing further.
    xmlInitParser();
    return std::make_unique<Document>(std::make_unique<Impl>());
}

bool Document::LoadXml(std::string_view text) {
    impl_->lastFailure = {};
    // xmlCtxtReadMemory takes the size as an int, so a larger text is refused before the cast. The
    // old document is dropped here too, so that a failed load never leaves the previous one in
    // place.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        impl_->lastFailure.errorCode = FromLibxml2(XML_ERR_INTERNAL_ERROR);
        impl_->lastFailure.reason = "The document is too large.";
        impl_->doc.reset();
        return false;
    }
    // Assigns the result even when it is null, which replaces the previous document on failure as
    // well as on success.
    impl_->doc = ParseDocument(
        [&](xmlParserCtxtPtr parser) {
            return xmlCtxtReadMemory(parser, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                     kParseOptions);
        },
        impl_->lastFailure);
    return impl_->doc != nullptr;
}

bool Document::Load(std::string_view fileName) {
    impl_->lastFailure = {};
    impl_->doc.reset();
    const std::string path(fileName);
    // O_CLOEXEC keeps the descriptor from being inherited by a program started while the file is
    // open.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Opening a directory read-only succeeds on POSIX systems, so directories have to be turned
    // away here. When open fails, the test stops before fstat, which leaves errno as open set it.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        impl_->lastFailure = OpenFailure(file.get() < 0 ? errno : EISDIR, fileName);
        return false;
    }
    impl_->doc = ParseDocument(
        [&](xmlParserCtxtPtr parser) {
            // The path only serves as the document's name in error records; the bytes come from
            // the descriptor, which libxml2 leaves open for FileDescriptor to close.
            return xmlCtxtReadFd(parser, file.get(), path.c_str(), nullptr, kParseOptions);
        },
        impl_->lastFailure);
    // A DOCTYPE refusal or a parse without a structured error records no file name, so the path is
    // filled in for them.
    if (!impl_->doc && impl_->lastFailure.url.empty()) impl_->lastFailure.url = path;
    return impl_->doc != nullptr;
}

// Returns a copy of the outcome of the last load; a successful load leaves the default record.
// Validate hands back its own result and does not change this one.
ParseErrorRecord Document::ParseError() const { return impl_->lastFailure; }

// Shares the schema compiled at this moment. A later Add on the collection does not reach this
// document until UseSchemas is called again.
void Document::UseSchemas(const SchemaCollection& schemas) { impl_->schema = schemas.impl_->schema; }

// A default record means that no violation was found, which includes the case where no schema or
// no document is present.
ParseErrorRecord Document::Validate() {
    ParseErrorRecord result;
    // Without a schema there is nothing to check against: libxml2 has no
    // notion of validating against an empty collection.
    if (!impl_->schema || !impl_->doc) return result;
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(impl_->schema.get()), &xmlSchemaFreeValidCtxt);
    if (!validator) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to create the schema validator."};
    ErrorSink errors;
    xmlSchemaSetValidStructuredErrors(validator.get(), &ErrorSink::Handler, &errors);
    const int outcome = xmlSchemaValidateDoc(validator.get(), impl_->doc.get());
    // libxml2 returns 0 for a valid document, a positive error code for an invalid one and -1 for
    // an internal failure, which is why only positive values are used as codes below.
    if (outcome == 0) return result;
    if (errors.seen) return errors.record;
    result.errorCode = FromLibxml2(outcome > 0 ? outcome : XML_ERR_INTERNAL_ERROR);
    result.reason = "The document does not satisfy the schema.";
    return result;
}

std::string Document::Xml() const {
    if (!impl_->doc) return {};
    xmlChar* memory = nullptr;
    int size = 0;
    // Always written as UTF-8, whatever encoding the document was loaded in, because the result is
    // returned in a std::string of UTF-8.
    xmlDocDumpMemoryEnc(impl_->doc.get(), &memory, &size, "UTF-8");
    // Takes ownership before the string is built, so the buffer is freed even if that allocation
    // throws.
    const XmlText owned(memory);
    if (memory == nullptr) throw XmlFailure{E_OUTOFMEMORY, "The document could not be serialised."};
    return std::string(reinterpret_cast<const char*>(memory), static_cast<std::size_t>(size));
}

// Gives an empty Node when nothing is loaded; otherwise the Node borrows from this document.
Node Document::DocumentElement() const {
    Node root;
    if (impl_->doc) root.node_ = xmlDocGetRootElement(impl_->doc.get());
    return root;
}

void SchemaCollection::Add(const Document& schema) {
    // The schema is compiled from its own serialisation, so that the compiled
    // form owns everything it refers to.
    const std::string text = schema.Xml();
    // The parser context reads the text only in xmlSchemaParse and keeps no copy of it, so text
    // must stay alive and unchanged until then.
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size())), &xmlSchemaFreeParserCtxt);
    if (!parser) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to read the schema."};
    ErrorSink errors;
    xmlSchemaSetParserStructuredErrors(parser.get(), &ErrorSink::Handler, &errors);
    xmlSchemaPtr compiled = xmlSchemaParse(parser.get());
    // Throws before impl_->schema is assigned, so a schema that does not compile leaves the
    // earlier one in use.
    if (compiled == nullptr) {
        throw XmlFailure{errors.seen ? errors.record.errorCode : E_FAIL,
                         errors.seen ? errors.record.reason : "The schema could not be compiled."};
    }
    // Replaces the collection's reference only: documents that already took the previous schema go
    // on using it.
    impl_->schema = std::shared_ptr<xmlSchema>(compiled, SchemaDeleter());
}

}  // namespace tessel::xml
