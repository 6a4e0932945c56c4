// The XML operations the result loader needs, over MSXML 6 on Windows and
// libxml2 elsewhere. Both parse safely: no DTD is processed (a document with
// a DOCTYPE is refused as a parse error), no external entity or schema
// location is fetched, nothing touches the network.
//
// Operations documented as raising throw XmlFailure; the others report
// failure as an empty result.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com.h"
#include "platform/com_ptr.h"

#ifdef _WIN32
struct IXMLDOMNode;
struct IXMLDOMNodeList;
#else
struct _xmlNode;
#endif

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

class Node;

// Iterates the child nodes of one node in document order.
class ChildCursor {
public:
    ChildCursor();
    ChildCursor(ChildCursor&&) noexcept;
    ChildCursor& operator=(ChildCursor&&) noexcept;
    ~ChildCursor();
    // The next child, or an empty node after the last one. Raises.
    Node Next();

private:
    friend class Node;
#ifdef _WIN32
    ComPtr<IXMLDOMNodeList> list_;
#else
    _xmlNode* next_ = nullptr;
#endif
};

// One node of a loaded document; valid while its document lives.
class Node {
public:
    Node();
    Node(const Node&);
    Node& operator=(const Node&);
    Node(Node&&) noexcept;
    Node& operator=(Node&&) noexcept;
    ~Node();

    explicit operator bool() const;
    // The element name; empty when it cannot be read.
    std::string Name() const;
    bool IsElement() const;
    // The first child element of that name, or an empty node. Raises.
    Node SelectChild(std::string_view name) const;
    // The concatenated text of the node and all its descendants; empty on failure.
    std::string Text() const;
    // The attribute's value, or nothing when the element has no such attribute. Raises.
    std::optional<std::string> Attribute(std::string_view name) const;
    // Raises.
    ChildCursor Children() const;

private:
    friend class ChildCursor;
    friend class Document;
#ifdef _WIN32
    ComPtr<IXMLDOMNode> node_;
#else
    _xmlNode* node_ = nullptr;
#endif
};

class SchemaCollection;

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
    // Loads the whole file synchronously. False when it failed: see ParseError. Raises.
    bool Load(std::string_view fileName);
    // The record of the last failed load. Raises.
    ParseErrorRecord ParseError() const;
    // Switches validation during parsing off and attaches the schemas. Raises.
    void UseSchemas(const SchemaCollection& schemas);
    // Validates the loaded document against the attached schemas. Raises.
    ParseErrorRecord Validate();
    // The document serialised back to XML text. Raises.
    std::string Xml() const;
    // The root element, or an empty node.
    Node DocumentElement() const;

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
