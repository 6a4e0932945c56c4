#include "result/diff_result_loader.h"

#include <new>
#include <optional>

#include "com/messages.h"
#include "platform/resources.h"
#include "platform/xml.h"
#include "result/report_error.h"
#include "result/result_content_reader.h"

namespace tessel {
namespace {

constexpr const char* kOutOfMemoryText = "Not enough memory resources are available to complete this operation.";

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

}  // namespace

DiffResultLoader::DiffResultLoader(ErrorSource errorSource) : errorSource_(std::move(errorSource)) {}
DiffResultLoader::~DiffResultLoader() = default;

HRESULT DiffResultLoader::Load(std::string_view fileName, DiffResultItemList* items) {
    if (items == nullptr) return S_FALSE;
    try {
        return LoadDocument(fileName, *items);
    } catch (const xml::XmlFailure& failure) {
        return ZReportError(errorSource_, IDS_TESSEL_CALL_ERROR, failure.code, {failure.code, failure.description});
    } catch (const std::bad_alloc&) {
        return ZReportError(errorSource_, IDS_TESSEL_CALL_ERROR, E_OUTOFMEMORY, {E_OUTOFMEMORY, kOutOfMemoryText});
    }
}

HRESULT DiffResultLoader::LoadDocument(std::string_view fileName, DiffResultItemList& items) {
    const std::unique_ptr<xml::SchemaCollection> schemas = PrepareSchemas();

    document_ = xml::Document::Create();
    if (!document_) return E_POINTER;
    if (schemas) document_->UseSchemas(*schemas);

    ResultContentReader reader;
    const xml::ReadOutcome outcome = document_->Read(fileName, reader);
    if (!outcome.loaded && outcome.error.errorCode == S_OK) return S_OK;
    if (outcome.error.errorCode != S_OK) return ReportParseError(errorSource_, outcome.error, fileName);

    DiffResultItemPtr top = reader.TakeTopItem();
    items.reserve(items.size() + 1);
    file_ = std::move(reader.file());
    file_.content = document_->TakeText();
    if (top) items.push_back(std::move(top));
    return S_OK;
}

}  // namespace tessel
