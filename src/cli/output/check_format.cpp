#include "cli/output/check_format.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "cli/output/escape.h"
#include "cli/output/result_code.h"
#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"

namespace tessel::cli {
namespace {

void AppendField(std::string& line, const char* name, bool present, std::string_view text) {
    if (!present) return;
    line += ' ';
    line += name;
    line += '=';
    AppendQuoted(line, text);
}

// derivedPath is the item's derived locator, for an item that derives one;
// line is where the line is written, kept from one item to the next.
void FormatItemLine(std::string& line, const DiffResultItem& item, std::size_t depth, std::string_view derivedPath) {
    line.assign(depth * 2, ' ');
    line += KindName(item.kind());
    AppendField(line, "tag", item.hasTag(), item.tag());
    AppendField(line, "short-name", item.hasShortName(), item.shortName());
    if (item.derivesXPath())
        AppendField(line, "xpath", true, derivedPath);
    else
        AppendField(line, "xpath", item.hasXPath(), item.xpath());
    AppendField(line, "old", item.hasOldText(), item.oldText());
    AppendField(line, "new", item.hasNewText(), item.newText());
    AppendField(line, "value", item.hasValueText(), item.valueText());
    AppendField(line, "type-info", item.hasTypeInfo(), item.typeInfo());
    AppendField(line, "parent-info", item.hasParentInfo(), item.parentInfo());
    AppendField(line, "import-mode-preset", item.hasImportModePreset(), item.importModePreset());
    AppendField(line, "context-info", item.hasContextInfo(), item.contextInfo());
    line += '\n';
}

}  // namespace

bool WriteLoadedResult(const DiffResultLoader& loader, const DiffResultItemList& items, TextOutput& text,
                       std::uint64_t maxOutput) {
    // Whole lines only, none that would take the output past maxOutput.
    const auto put = [&text, maxOutput](std::string_view line) {
        if (line.size() > maxOutput - std::min(maxOutput, text.size())) return false;
        text += line;
        return true;
    };
    std::string value;
    const std::pair<const char*, void (DiffResultLoader::*)(std::string&) const> headers[] = {
        {"master-file: ", &DiffResultLoader::GetMasterFile},
        {"modified-file: ", &DiffResultLoader::GetModifiedFile},
        {"use-uuid: ", &DiffResultLoader::GetUseUuid},
        {"element-filter: ", &DiffResultLoader::GetElementFilter},
    };
    for (const auto& [label, get] : headers) {
        (loader.*get)(value);
        if (!put(label + value + "\n")) return false;
    }

    // Depth first with an explicit stack: result trees can be deep. The
    // derived locators grow and shrink in one buffer, each item's its
    // parent's with its own step, instead of climbing to the top for each.
    struct Entry {
        const DiffResultItem* item;
        std::size_t depth;
        std::size_t parentPath;  // the length of the parent's derived locator
    };
    std::string derivedPath;
    std::string line;
    std::vector<Entry> stack;
    for (auto it = items.rbegin(); it != items.rend(); ++it) stack.push_back({it->get(), 0, 0});
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        derivedPath.resize(entry.parentPath);
        entry.item->AppendXPathStep(derivedPath);
        FormatItemLine(line, *entry.item, entry.depth, derivedPath);
        if (!put(line)) return false;
        const auto& children = entry.item->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({it->get(), entry.depth + 1, derivedPath.size()});
    }
    return true;
}

std::string FormatLoadedResult(const DiffResultLoader& loader, const DiffResultItemList& items) {
    std::string text;
    TextOutput out(text);
    WriteLoadedResult(loader, items, out);
    return text;
}

std::string FormatLoadFailure(HRESULT code) {
    std::string text = "error " + ResultCodeText(code) + "\n";
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) == S_OK && info) {
        Bstr description;
        if (SUCCEEDED(info->GetDescription(description.Put()))) text += description.Utf8();
    }
    return text;
}

}  // namespace tessel::cli
