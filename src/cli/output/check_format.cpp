#include "cli/output/check_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"

namespace tessel::cli {
namespace {

// The bytes that never need an escape.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x100; ++byte) plain[byte] = byte != 0x7F && byte != '\\' && byte != '"' && byte != 0xC2;
    return plain;
}();

void AppendField(std::string& line, const char* name, bool present, std::string_view text) {
    if (!present) return;
    line += ' ';
    line += name;
    line += "=\"";
    AppendEscaped(line, text, Escape::kQuotesAndBackslashes);
    line += '"';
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

void AppendEscaped(std::string& out, std::string_view text, Escape mode) {
    // Plain bytes go over in runs: escapes are rare, and a large result
    // writes hundreds of megabytes of texts.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && kPlainBytes[static_cast<unsigned char>(text[run])]) ++run;
        out.append(text, i, run - i);
        if (run == text.size()) return;
        i = run;
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // The C1 controls U+0080 to U+009F act on terminals too (U+009B
        // starts an escape sequence): both bytes are escaped.
        if (byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            char escaped[9];
            std::snprintf(escaped, sizeof escaped, "\\xC2\\x%02X", static_cast<unsigned char>(text[i + 1]));
            out += escaped;
            i += 2;
            continue;
        }
        switch (c) {
            case '\\': out += mode == Escape::kControlOnly ? "\\" : "\\\\"; break;
            case '"': out += mode == Escape::kQuotesAndBackslashes ? "\\\"" : "\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escaped[5];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
        ++i;
    }
}

std::string EscapeText(std::string_view text, Escape mode) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, mode);
    return out;
}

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
    char first[32];
    std::snprintf(first, sizeof first, "error 0x%08X\n", static_cast<unsigned>(code));
    std::string text = first;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) == S_OK && info) {
        Bstr description;
        if (SUCCEEDED(info->GetDescription(description.Put()))) text += description.Utf8();
    }
    return text;
}

}  // namespace tessel::cli
