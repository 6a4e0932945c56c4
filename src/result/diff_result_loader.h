// Reads one difference result file: validates it against the embedded
// schema, fills the header texts and appends the top-level item to a list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/automation/com.h"
#include "support/phase_clock.h"
#include "result/diff_result_file.h"
#include "result/diff_result_item.h"
#include "result/report_error.h"

namespace tessel {

namespace xml {
class Document;
}  // namespace xml

class DiffResultLoader {
public:
    // Failures are reported for the source: the object that called the
    // loader. The phases of a load go to phases, when given: schema, read,
    // markup check, parse and validation, items.
    explicit DiffResultLoader(ErrorSource errorSource, PhaseClock* phases = nullptr);
    ~DiffResultLoader();
    DiffResultLoader(const DiffResultLoader&) = delete;
    DiffResultLoader& operator=(const DiffResultLoader&) = delete;

    // S_OK when read (or when there was nothing to read), S_FALSE without a
    // list, else a failure code with the thread's error information set:
    // E_OUTOFMEMORY when memory ran out anywhere in the load.
    // Appends at most one item to items and never removes any.
    HRESULT Load(std::string_view fileName, DiffResultItemList* items);

    void GetMasterFile(std::string& out) const { out = file_.masterFile; }
    void GetModifiedFile(std::string& out) const { out = file_.modifiedFile; }
    void GetUseUuid(std::string& out) const { out = file_.useUuid; }
    void GetElementFilter(std::string& out) const { out = file_.elementFilter; }
    void GetContent(std::string& out) const {
        if (file_.content)
            out = *file_.content;
        else
            out.clear();
    }
    // Hands the content over, which leaves the loader's empty: a document's
    // text can be hundreds of megabytes, and the loaded items may point into it.
    void TakeContent(std::shared_ptr<const std::string>& out) { out = std::move(file_.content); }

private:
    HRESULT LoadDocument(std::string_view fileName, DiffResultItemList& items);
    // Message 107 with E_OUTOFMEMORY: memory ran out somewhere in the load.
    HRESULT ReportOutOfMemory(std::string_view fileName);

    ErrorSource errorSource_;
    PhaseClock* phases_;
    DiffResultFile file_;
    std::unique_ptr<xml::Document> document_;
};

}  // namespace tessel
