// A checking, streaming scanner of XML 1.0 documents in UTF-8, the same on
// every platform: the comparison needs every attribute, every text piece and
// the line of an error, and has to be as fast natively as under Wine.
// A document type declaration is refused; nothing outside the text is read.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessel::compare {

// A piece of character data or an attribute value. stable: the view points
// into the scanned document and lives as long as it does; otherwise it is
// valid only during the call it is given to.
struct ScanText {
    std::string_view text;
    bool stable = false;
};

struct ScanAttribute {
    std::string_view name;  // points into the document
    ScanText value;
    std::size_t end = 0;  // where the attribute ends, after its closing quote
};

// Receives the elements of a document in document order. Text comes as one
// piece for each run of character data between two tags, with references
// resolved, CDATA sections joined in and line ends made LF.
class ScanHandler {
public:
    // offset: where the start tag begins in the document.
    virtual void StartElement(std::string_view name, std::span<const ScanAttribute> attributes,
                              std::size_t offset) = 0;
    virtual void Text(ScanText text) = 0;
    virtual void EndElement() = 0;
    // Where an element's bytes stand, told just before its EndElement: its
    // content from the end of the start tag to the start of the end tag,
    // and its end after the end tag (content empty for an empty-element tag).
    virtual void ElementSpan(std::size_t contentStart, std::size_t contentEnd, std::size_t end) {
        (void)contentStart, (void)contentEnd, (void)end;
    }

protected:
    ~ScanHandler() = default;
};

struct ScanError {
    std::size_t line = 0;
    std::string reason;
};

// The line, counted from 1, of the byte at offset.
std::size_t LineAt(std::string_view document, std::size_t offset);

// Scans the whole document and hands it to handler; the error that ends it,
// or nothing when the document is well-formed.
std::optional<ScanError> ScanXml(std::string_view document, ScanHandler& handler);

}  // namespace tessel::compare
