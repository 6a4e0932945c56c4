// The XML seam over MSXML 6.
//
// Safe parsing: ProhibitDTD is set and resolveExternals cleared on every
// document. Wine 8's MSXML accepts ProhibitDTD (setProperty gives S_OK) but
// ignores it: measured, a document with <!DOCTYPE r>, with an internal subset
// declaring an entity, or with an external SYSTEM identifier loads with S_OK,
// VARIANT_TRUE and errorCode 0, and keeps its doctype node. So a load that
// MSXML accepted is refused here when the document has a doctype, with
// XmlLite's code for a prohibited DTD.
#include "platform/xml/xml.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <msxml2.h>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/automation/variant.h"
#include "platform/system/text.h"

namespace tessel::xml {
namespace {

// msxml2.h declares none of these for MSXML 6 or leaves them undefined in
// every library; our own names keep clear of any later definition.
constexpr CLSID kClsidDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr CLSID kClsidXmlSchemaCache60 = {0x88d96a07, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr IID kIidXmlDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID kIidXmlDomSchemaCollection = {0x373984c8, 0xb845, 0x449b, {0x91, 0xe7, 0x45, 0xac, 0x83, 0x03, 0x6a, 0xde}};

// WC_E_DTDPROHIBITED of xmllite.h.
constexpr HRESULT kDtdProhibited = static_cast<HRESULT>(0xC00CEE4F);
constexpr const char* kDtdProhibitedReason = "DTD is prohibited.";

// VARIANTs that only borrow their content for the duration of one call.
VARIANT BorrowDispatch(IDispatch* object) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_DISPATCH;
    V_DISPATCH(&value) = object;
    return value;
}

VARIANT Bool(bool flag) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

struct LocalFreeDeleter {
    void operator()(wchar_t* buffer) const { LocalFree(buffer); }
};

std::string SystemMessage(HRESULT code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owner(buffer);
    if (length == 0 || buffer == nullptr) return {};
    std::u16string_view text(reinterpret_cast<const char16_t*>(buffer), length);
    // System messages end in a line break that belongs to no sentence.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
        text.remove_suffix(1);
    }
    return Utf8FromUtf16(text);
}

std::string Describe(HRESULT code) {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) == S_OK && info) {
        Bstr description;
        if (SUCCEEDED(info->GetDescription(description.Put())) && description.Length() != 0) {
            return description.Utf8();
        }
    }
    return SystemMessage(code);
}

// Throws XmlFailure for a failing HRESULT; success codes such as S_FALSE pass.
HRESULT Check(HRESULT code) {
    if (FAILED(code)) throw XmlFailure{code, Describe(code)};
    return code;
}

// sourceUrl stands in for the record's url where the parser gives none:
// Wine 8's parseError.url always returns E_NOTIMPL.
ParseErrorRecord ReadRecord(IXMLDOMParseError* error, std::string_view sourceUrl) {
    ParseErrorRecord record;
    if (error == nullptr) return record;
    long code = 0;
    Check(error->get_errorCode(&code));
    record.errorCode = static_cast<HRESULT>(code);
    Bstr url;
    const HRESULT urlResult = error->get_url(url.Put());
    if (urlResult == E_NOTIMPL) {
        record.url = sourceUrl;
    } else {
        Check(urlResult);
        record.url = url.Utf8();
    }
    Bstr reason;
    Check(error->get_reason(reason.Put()));
    record.reason = reason.Utf8();
    Check(error->get_line(&record.line));
    Check(error->get_linepos(&record.column));
    return record;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

// MSXML takes a document as one byte array and counts its bytes in an int.
std::size_t MaxDocumentSize() { return static_cast<std::size_t>(INT_MAX); }

namespace {

// A VARIANT holding a copy of bytes as a SAFEARRAY of VT_UI1, which MSXML
// loads as a document.
class ByteArray {
public:
    explicit ByteArray(std::string_view bytes) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
        if (array == nullptr) throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to hold the document."};
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data))) {
            SafeArrayDestroy(array);
            throw XmlFailure{E_OUTOFMEMORY, "Not enough memory to hold the document."};
        }
        std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
        V_VT(&value_.Get()) = VT_ARRAY | VT_UI1;
        V_ARRAY(&value_.Get()) = array;
    }
    const VARIANT& Get() const { return value_.Get(); }

private:
    UniqueVariant value_;
};

// The encoding that the XML declaration at the start of text names, in
// lower case; empty when it names none.
std::string DeclaredEncoding(std::string_view text) {
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    if (!text.starts_with("<?xml")) return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    const std::size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return {};
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return {};
    std::string encoding(declaration.substr(open + 1, close - open - 1));
    for (char& c : encoding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return encoding;
}

// True for the text of a document in UTF-8 that declares no other encoding:
// such a file is its own text.
bool IsPlainUtf8Document(std::string_view text) {
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    // UTF-16 has zero bytes in it, which XML text never has.
    if (text.find('\0') != std::string_view::npos || text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const std::string encoding = DeclaredEncoding(text);
    if (!encoding.empty() && encoding != "utf-8") return false;
    return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                               static_cast<int>(text.size()), nullptr, 0) != 0;
}

// The code page of an encoding that a result may be written in, or 0.
UINT CodePageOf(const std::string& encoding) {
    struct Named {
        std::string_view name;
        UINT codePage;
    };
    static constexpr Named kCodePages[] = {
        {"us-ascii", 20127}, {"ascii", 20127},     {"latin1", 28591},     {"shift_jis", 932},  {"shift-jis", 932},
        {"sjis", 932},       {"cp932", 932},       {"windows-31j", 932},  {"euc-jp", 20932},   {"euc-kr", 51949},
        {"euc-cn", 936},     {"gb2312", 936},      {"gbk", 936},          {"cp936", 936},      {"gb18030", 54936},
        {"big5", 950},       {"cp950", 950},       {"koi8-r", 20866},     {"koi8-u", 21866},   {"iso-2022-jp", 50220},
    };
    for (const Named& named : kCodePages) {
        if (named.name == encoding) return named.codePage;
    }
    const auto numbered = [&](std::string_view prefix, UINT base, int last) -> UINT {
        if (!encoding.starts_with(prefix)) return 0;
        const std::string number = encoding.substr(prefix.size());
        if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos) return 0;
        const int n = std::stoi(number);
        return n >= 1 && n <= last ? base + static_cast<UINT>(n) : 0;
    };
    if (UINT codePage = numbered("iso-8859-", 28590, 15)) return codePage;
    if (UINT codePage = numbered("windows-125", 1250, 8)) return codePage;
    if (UINT codePage = numbered("cp125", 1250, 8)) return codePage;
    return 0;
}

// The file's own text in UTF-8, without a byte order mark: UTF-8 as it is,
// UTF-16 and the code pages of other declared encodings converted. Nothing
// when the encoding is none that converts here.
std::optional<std::string> OwnTextInUtf8(std::string bytes) {
    if (IsPlainUtf8Document(bytes)) {
        if (bytes.starts_with(kUtf8Mark)) bytes.erase(0, kUtf8Mark.size());
        return bytes;
    }
    const bool littleEndian = bytes.starts_with("\xFF\xFE") || (bytes.size() > 1 && bytes[0] == '<' && bytes[1] == '\0');
    const bool bigEndian = bytes.starts_with("\xFE\xFF") || (bytes.size() > 1 && bytes[0] == '\0' && bytes[1] == '<');
    if (littleEndian || bigEndian) {
        const std::size_t start = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ? 2 : 0;
        std::u16string wide((bytes.size() - start) / 2, u'\0');
        for (std::size_t i = 0; i < wide.size(); ++i) {
            const auto low = static_cast<unsigned char>(bytes[start + 2 * i + (littleEndian ? 0 : 1)]);
            const auto high = static_cast<unsigned char>(bytes[start + 2 * i + (littleEndian ? 1 : 0)]);
            wide[i] = static_cast<char16_t>(high << 8 | low);
        }
        bytes.clear();
        bytes.shrink_to_fit();
        return Utf8FromUtf16(wide);
    }
    const UINT codePage = CodePageOf(DeclaredEncoding(bytes));
    if (codePage == 0) return std::nullopt;
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<LPWSTR>(wide.data()),
                        length);
    return Utf8FromUtf16(wide);
}

}  // namespace

struct Document::Impl {
    ComPtr<IXMLDOMDocument2> document;
    // The file name of the last load; empty after loading from text.
    std::string source;
    // The record of a load refused for its DOCTYPE, which MSXML itself
    // accepted; the document then counts as not loaded.
    std::optional<ParseErrorRecord> refusal;
    // The bytes of the file being read.
    std::optional<std::string> bytes;

    bool Accept(VARIANT_BOOL loaded) {
        if (loaded != VARIANT_TRUE) return false;
        ComPtr<IXMLDOMDocumentType> doctype;
        Check(document->get_doctype(doctype.Put()));
        if (!doctype) return true;
        refusal = ParseErrorRecord{kDtdProhibited, source, kDtdProhibitedReason, 0, 0};
        return false;
    }

    // The text of the document just read in UTF-8, taking the bytes over.
    std::string TakeText() {
        std::optional<std::string> read = std::move(bytes);
        bytes.reset();
        if (read) {
            if (std::optional<std::string> text = OwnTextInUtf8(std::move(*read))) return std::move(*text);
        }
        // An encoding that MSXML reads and this module does not convert: the
        // parser's serialisation is the only text there is.
        Bstr text;
        Check(document->get_xml(text.Put()));
        return text.Utf8();
    }
};

struct SchemaCollection::Impl {
    ComPtr<IXMLDOMSchemaCollection> schemas;
};

namespace {

// The attributes of the element the walk stands on, in UTF-8, read at the
// first question: one pass over its attribute map costs far fewer calls and
// strings than asking the element for each name, found or not. One per walk,
// its strings used again from element to element.
class AttributeCache {
public:
    void Clear() {
        count_ = 0;
        read_ = false;
    }

    std::optional<std::string_view> Find(IXMLDOMNode* node, std::string_view name) {
        if (!read_) Read(node);
        for (std::size_t i = 0; i < count_; ++i) {
            if (attributes_[i].first == name) return std::string_view(attributes_[i].second);
        }
        return std::nullopt;
    }

private:
    void Read(IXMLDOMNode* node) {
        read_ = true;
        ComPtr<IXMLDOMNamedNodeMap> map;
        Check(node->get_attributes(map.Put()));
        if (!map) return;
        long length = 0;
        Check(map->get_length(&length));
        for (long i = 0; i < length; ++i) {
            ComPtr<IXMLDOMNode> attribute;
            Check(map->get_item(i, attribute.Put()));
            if (!attribute) continue;
            Bstr name;
            Check(attribute->get_nodeName(name.Put()));
            UniqueVariant value;
            Check(attribute->get_nodeValue(value.Put()));
            if (V_VT(&value.Get()) != VT_BSTR) Check(VariantChangeType(&value.Get(), &value.Get(), 0, VT_BSTR));
            if (count_ == attributes_.size()) attributes_.emplace_back();
            attributes_[count_].first = name.Utf8();
            attributes_[count_].second = Utf8FromBstr(V_BSTR(&value.Get()));
            ++count_;
        }
    }

    std::vector<std::pair<std::string, std::string>> attributes_;
    std::size_t count_ = 0;
    bool read_ = false;
};

// The element the walk stands on, read through the DOM as the handler asks.
class DomElement final : public Element {
public:
    DomElement(IXMLDOMNode* node, AttributeCache& attributes) : node_(node), attributes_(attributes) {
        Bstr name;
        Check(node_->get_nodeName(name.Put()));
        name_ = name.Utf8();
        attributes_.Clear();
    }

    std::string_view Name() const override { return name_; }
    bool InNoNamespace() const override {
        Bstr uri;
        return FAILED(node_->get_namespaceURI(uri.Put())) || uri.Length() == 0;
    }
    // An attribute in no namespace is one without a prefix, whose name is
    // all of its qualified name.
    std::optional<std::string_view> Attribute(std::string_view name) const override {
        return attributes_.Find(node_, name);
    }

private:
    IXMLDOMNode* node_;
    AttributeCache& attributes_;
    std::string name_;
};

ComPtr<IXMLDOMNode> FirstChild(IXMLDOMNode* node) {
    ComPtr<IXMLDOMNode> child;
    Check(node->get_firstChild(child.Put()));
    return child;
}

ComPtr<IXMLDOMNode> NextSibling(IXMLDOMNode* node) {
    ComPtr<IXMLDOMNode> sibling;
    Check(node->get_nextSibling(sibling.Put()));
    return sibling;
}

bool IsElement(IXMLDOMNode* node) {
    DOMNodeType type = NODE_INVALID;
    return SUCCEEDED(node->get_nodeType(&type)) && type == NODE_ELEMENT;
}

// Hands the elements below root and root itself to handler, depth first, in
// document order, with a stack of its own. Each frame is the element the
// walk is inside and the child it visits next.
void Walk(IXMLDOMNode* root, ContentHandler& handler) {
    struct Frame {
        ComPtr<IXMLDOMNode> next;
    };
    std::vector<Frame> stack;
    AttributeCache attributes;
    ComPtr<IXMLDOMNode> node(root);
    for (;;) {
        if (node && IsElement(node.Get())) {
            const DomElement element(node.Get(), attributes);
            const Content content = handler.StartElement(element);
            if (content == Content::kElements) {
                stack.push_back({NextSibling(node.Get())});
                node = FirstChild(node.Get());
                continue;
            }
            if (content == Content::kText) {
                Bstr text;
                const bool read = SUCCEEDED(node->get_text(text.Put()));
                handler.ElementText(read ? text.Utf8() : std::string(), nullptr);
            }
            handler.EndElement();
            if (stack.empty()) return;
            node = NextSibling(node.Get());
            continue;
        }
        if (node) {
            node = NextSibling(node.Get());
            continue;
        }
        // The children of the element on top of the stack are done.
        if (stack.empty()) return;
        handler.EndElement();
        node = std::move(stack.back().next);
        stack.pop_back();
        if (stack.empty()) return;
    }
}

}  // namespace

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::Create() {
    ComPtr<IXMLDOMDocument2> document;
    if (FAILED(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidXmlDomDocument2,
                                document.PutVoid())) ||
        !document) {
        return nullptr;
    }
    // A document that cannot be made safe is no document to parse with.
    const Bstr prohibitDtd("ProhibitDTD");
    if (FAILED(document->put_async(VARIANT_FALSE)) || FAILED(document->put_resolveExternals(VARIANT_FALSE)) ||
        FAILED(document->setProperty(prohibitDtd.Get(), Bool(true)))) {
        return nullptr;
    }
    // Text as written, as libxml2 gives it: otherwise MSXML trims the ends of
    // the text property (even a character reference such as &#9;) and drops
    // whitespace-only text nodes.
    if (FAILED(document->put_preserveWhiteSpace(VARIANT_TRUE))) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->document = std::move(document);
    return std::make_unique<Document>(std::move(impl));
}

bool Document::LoadXml(std::string_view text) {
    const Bstr source(text);
    impl_->source.clear();
    impl_->refusal.reset();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Check(impl_->document->loadXML(source.Get(), &loaded));
    return impl_->Accept(loaded);
}

void Document::UseSchemas(const SchemaCollection& schemas) {
    Check(impl_->document->put_validateOnParse(VARIANT_FALSE));
    Check(impl_->document->putref_schemas(BorrowDispatch(schemas.impl_->schemas.Get())));
}

ReadOutcome Document::Read(std::string& text, std::string_view fileName, ContentHandler& handler,
                           PhaseClock* phases) {
    ReadOutcome outcome;
    impl_->source = fileName;
    impl_->refusal.reset();
    if (text.size() > MaxDocumentSize()) throw XmlFailure{HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "The document is too large."};
    impl_->bytes = std::move(text);
    // From the file's bytes, as a byte array: the parser detects the
    // encoding as it does in a file, and Wine's MSXML, which reads a named
    // file in a time that grows faster than its size, reads an array in one
    // piece.
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Check(impl_->document->load(ByteArray(*impl_->bytes).Get(), &loaded));
    if (!impl_->Accept(loaded)) {
        if (impl_->refusal) {
            outcome.error = *impl_->refusal;
        } else {
            ComPtr<IXMLDOMParseError> error;
            Check(impl_->document->get_parseError(error.Put()));
            outcome.error = ReadRecord(error.Get(), impl_->source);
        }
        return outcome;
    }
    outcome.loaded = true;
    ComPtr<IXMLDOMParseError> error;
    Check(impl_->document->validate(error.Put()));
    outcome.error = ReadRecord(error.Get(), impl_->source);
    if (outcome.error.errorCode != S_OK) return outcome;

    ComPtr<IXMLDOMElement> root;
    if (SUCCEEDED(impl_->document->get_documentElement(root.Put())) && root) {
        const PhaseScope walk(phases, "items");
        Walk(root.Get(), handler);
    }
    text = impl_->TakeText();
    return outcome;
}

SchemaCollection::SchemaCollection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SchemaCollection::~SchemaCollection() = default;

std::unique_ptr<SchemaCollection> SchemaCollection::Create() {
    ComPtr<IXMLDOMSchemaCollection> schemas;
    if (CoCreateInstance(kClsidXmlSchemaCache60, nullptr, CLSCTX_INPROC_SERVER, kIidXmlDomSchemaCollection,
                         schemas.PutVoid()) != S_OK ||
        !schemas) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->schemas = std::move(schemas);
    return std::make_unique<SchemaCollection>(std::move(impl));
}

void SchemaCollection::Add(const Document& schema) {
    const Bstr noNamespace("");
    Check(impl_->schemas->add(noNamespace.Get(), BorrowDispatch(schema.impl_->document.Get())));
}

}  // namespace tessel::xml
