#include "result/diff_result_loader.h"

#include <new>
#include <optional>
#include <vector>

#include "com/messages.h"
#include "platform/resources.h"
#include "platform/xml.h"
#include "result/report_error.h"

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

void ReadChildText(const xml::Node& element, const char* name, std::string& out) {
    if (const xml::Node child = element.SelectChild(name)) out = child.Text();
}

// The element's own part of ParseElement: kind, attributes, values, locator.
bool ReadElement(const xml::Node& element, const std::string& parentPath, DiffResultItem& item) {
    const std::string name = element.Name();
    if (name.empty()) return false;
    std::string path = parentPath;
    if (name == "NEW" || name == "OLD" || name == "VALUE") return false;

    if (name == "ADDED")
        item.SetKind(ADDED);
    else if (name == "CHANGED")
        item.SetKind(CHANGED);
    else if (name == "REMOVED")
        item.SetKind(REMOVED);
    else if (name == "EQUAL")
        item.SetKind(EQUAL);
    else
        item.SetKind(OTHER);

    if (std::optional<std::string> tag = element.Attribute("type")) {
        path += '/';
        path += *tag;
        item.SetTag(std::move(*tag));
    }
    if (std::optional<std::string> shortName = element.Attribute("short-name")) {
        path += "[./SHORT-NAME=\"";
        path += *shortName;
        path += "\"]";
        item.SetShortName(std::move(*shortName));
    }
    if (std::optional<std::string> text = element.Attribute("type-info")) item.SetTypeInfo(std::move(*text));
    if (std::optional<std::string> text = element.Attribute("parent-info")) item.SetParentInfo(std::move(*text));
    if (std::optional<std::string> text = element.Attribute("ImportModePreset"))
        item.SetImportModePreset(std::move(*text));
    if (std::optional<std::string> text = element.Attribute("context-info")) item.SetContextInfo(std::move(*text));

    if (const xml::Node old = element.SelectChild("OLD")) item.SetOldText(old.Text());
    if (const xml::Node added = element.SelectChild("NEW")) item.SetNewText(added.Text());
    if (const xml::Node value = element.SelectChild("VALUE")) item.SetValueText(value.Text());

    item.SetXPath(std::move(path));
    return true;
}

}  // namespace

bool ParseElement(const xml::Node& element, const std::string& parentPath, DiffResultItem& item) {
    if (!ReadElement(element, parentPath, item)) return false;

    struct Frame {
        xml::ChildCursor children;
        DiffResultItem* item;
    };
    std::vector<Frame> stack;
    stack.push_back({element.Children(), &item});
    while (!stack.empty()) {
        const xml::Node child = stack.back().children.Next();
        if (!child) {
            stack.pop_back();
            continue;
        }
        if (!child.IsElement()) continue;
        DiffResultItem* parent = stack.back().item;
        auto childItem = std::make_unique<DiffResultItem>();
        if (!ReadElement(child, parent->xpath(), *childItem)) continue;
        DiffResultItem& added = parent->AddChild(std::move(childItem));
        stack.push_back({child.Children(), &added});
    }
    return true;
}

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

    if (!document_->Load(fileName)) {
        const xml::ParseErrorRecord record = document_->ParseError();
        if (record.errorCode == S_OK) return S_OK;
        return ReportParseError(errorSource_, record, fileName);
    }
    const xml::ParseErrorRecord validation = document_->Validate();
    if (validation.errorCode != S_OK) return ReportParseError(errorSource_, validation, fileName);

    file_.content = document_->Xml();

    const xml::Node root = document_->DocumentElement();
    if (!root) return S_OK;

    if (const xml::Node master = root.SelectChild("MASTER-FILE")) {
        if (std::optional<std::string> name = master.Attribute("file")) file_.masterFile = std::move(*name);
    }
    if (const xml::Node modified = root.SelectChild("MODIFIED-FILE")) {
        if (std::optional<std::string> name = modified.Attribute("file")) file_.modifiedFile = std::move(*name);
    }
    if (const xml::Node configuration = root.SelectChild("CONFIGURATION")) {
        ReadChildText(configuration, "USE-UUID", file_.useUuid);
        ReadChildText(configuration, "ELEMENT-FILTER", file_.elementFilter);
        ReadChildText(configuration, "FILTER-EQUAL-ELEMENTS", file_.filterEqualElements);
    }

    for (const char* name : {"CHANGED", "ADDED", "REMOVED", "EQUAL", "NO_CHANGES"}) {
        const xml::Node top = root.SelectChild(name);
        if (!top) continue;
        auto item = std::make_unique<DiffResultItem>();
        if (ParseElement(top, std::string(), *item)) items.push_back(std::move(item));
        return S_OK;
    }
    if (root.SelectChild("NO_AUTOSAR")) {
        auto item = std::make_unique<DiffResultItem>();
        item->SetKind(NO_AUTOSAR);
        items.push_back(std::move(item));
    }
    return S_OK;
}

}  // namespace tessel
