#include "result/diff_result_loader.h"

#include <new>
#include <optional>

#include "com/messages.h"
#include "platform/system/resources.h"
#include "platform/xml/xml.h"
#include "result/markup_check.h"
#include "result/report_error.h"
#include "result/result_content_reader.h"

namespace tessel {
namespace {

constexpr const char* kOutOfMemoryText = "Not enough memory resources are available to complete this operation.";

// The codes of the files refused before they are parsed: XmlLite's for a
// document type declaration and an encoding that cannot be read, and
// HRESULT_FROM_WIN32(ERROR_IMPLEMENTATION_LIMIT) for a start tag with too
// many attributes.
constexpr HRESULT kDtdProhibited = static_cast<HRESULT>(0xC00CEE4F);
constexpr HRESULT kUnreadableEncoding = static_cast<HRESULT>(0xC00CEE02);
constexpr HRESULT kTooManyAttributes = static_cast<HRESULT>(0x8007051C);

// The embedded schema as a collection, or none when any part of preparing it
// fails without raising: the file is then loaded without one.
std::unique_ptr<xml::SchemaCollection> PrepareSchemas() {
    const std::optional<std::string> text = LoadDataResource("XML_SCHEMA", IDR_RESULT_SCHEMA);
    if (!text) return nullptr;
    const std::unique_ptr<xml::Document> schema = xml::Document::Create();
    if (!schema || !schema->LoadXml(*text)) return nullptr;
    std::unique_ptr<xml::SchemaCollection> schemas = xml::SchemaCollection::Create();
    if (schemas) schemas->Add(*schema);
    return schemas;
}

HRESULT ReportParseError(const ErrorSource& source, const xml::ParseErrorRecord& record,
                         std::string_view fileName) {
    const std::string_view url = record.url.empty() ? fileName : std::string_view(record.url);
    return ZReportError(source, IDS_XML_PARSER_ERROR, record.errorCode,
                        {record.errorCode, url, record.reason, record.line, record.column});
}

// Why the markup check refused the file, as a parser would have reported it.
xml::ParseErrorRecord RefusalRecord(const MarkupFinding& finding) {
    xml::ParseErrorRecord record;
    record.line = finding.line;
    record.column = finding.column;
    switch (finding.kind) {
        case MarkupFinding::Kind::kTooManyAttributes:
            record.errorCode = kTooManyAttributes;
            record.reason = "An element has more than " + std::to_string(kMaxAttributes) + " attributes.";
            break;
        case MarkupFinding::Kind::kDoctype:
            record.errorCode = kDtdProhibited;
            record.reason = "DTD is prohibited.";
            break;
        case MarkupFinding::Kind::kUnreadableEncoding:
            record.errorCode = kUnreadableEncoding;
            record.reason = "The encoding \"" + finding.encoding + "\" is not supported.";
            break;
        case MarkupFinding::Kind::kNone: break;
    }
    return record;
}

}  // namespace

DiffResultLoader::DiffResultLoader(ErrorSource errorSource, PhaseClock* phases)
    : errorSource_(std::move(errorSource)), phases_(phases) {}
DiffResultLoader::~DiffResultLoader() = default;

HRESULT DiffResultLoader::Load(std::string_view fileName, DiffResultItemList* items) {
    if (items == nullptr) return S_FALSE;
    try {
        return LoadDocument(fileName, *items);
    } catch (const xml::XmlFailure& failure) {
        if (failure.code == E_OUTOFMEMORY) return ReportOutOfMemory(fileName);
        return ZReportError(errorSource_, IDS_TESSEL_CALL_ERROR, failure.code, {failure.code, failure.description});
    } catch (const std::bad_alloc&) {
        return ReportOutOfMemory(fileName);
    }
}

HRESULT DiffResultLoader::ReportOutOfMemory(std::string_view fileName) {
    xml::ParseErrorRecord record;
    record.errorCode = E_OUTOFMEMORY;
    record.reason = kOutOfMemoryText;
    return ReportParseError(errorSource_, record, fileName);
}

HRESULT DiffResultLoader::LoadDocument(std::string_view fileName, DiffResultItemList& items) {
    PhaseScope phase(phases_, "schema");
    const std::unique_ptr<xml::SchemaCollection> schemas = PrepareSchemas();

    document_ = xml::Document::Create();
    if (!document_) return E_POINTER;
    if (schemas) document_->UseSchemas(*schemas);

    phase.Next("read");
    // The file's text becomes the content, which the items' texts may point
    // into: it is read in the place it keeps.
    auto text = std::make_shared<std::string>();
    xml::ParseErrorRecord failure;
    if (!xml::ReadFileBytes(fileName, *text, failure)) return ReportParseError(errorSource_, failure, fileName);
    // What would cost the parser time out of all proportion to the file is
    // refused before any parser sees it.
    phase.Next("markup check");
    if (const MarkupFinding finding = CheckMarkup(*text); finding.kind != MarkupFinding::Kind::kNone)
        return ReportParseError(errorSource_, RefusalRecord(finding), fileName);

    phase.Next("parse and validation");
    ResultContentReader reader(text);
    const xml::ReadOutcome outcome = document_->Read(*text, fileName, reader, phases_);
    if (!outcome.loaded && outcome.error.errorCode == S_OK) return S_OK;
    if (outcome.error.errorCode != S_OK) return ReportParseError(errorSource_, outcome.error, fileName);

    // Everything that may fail comes first: the loader takes the file over
    // whole or not at all.
    phase.Next("items");
    DiffResultItemPtr top = reader.TakeTopItem();
    items.reserve(items.size() + 1);
    file_ = std::move(reader.file());
    file_.content = std::move(text);
    if (top) items.push_back(std::move(top));
    return S_OK;
}

}  // namespace tessel
