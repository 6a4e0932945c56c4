/*
 * Fills a string-table template with typed arguments and leaves the result as the calling thread's
 * COM error description. ZReportError loads and bounds the template, passes each text argument
 * through Shown and lets FitMessage run Format again after each cut until the message fits;
 * SetThreadError then converts it to UTF-16 and hands it to COM. FormatMessageTemplate gives the
 * plain formatting without those limits.
 */
#include "result/report_error.h"

#include <cstdio>
#include <new>
#include <vector>

#include "platform/automation/com_ptr.h"
#include "platform/system/resources.h"
#include "platform/system/text.h"

namespace tessel {
namespace {

constexpr std::size_t kTemplateLimit = 511;
constexpr std::size_t kMessageLimit = 4095;

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One conversion with its flags, width and "l", formatted from a number.
std::string FormatNumber(std::string_view spec, char conversion, std::int64_t number) {
    // The number is held in 64 bits, so "ll" is always written here, whatever length the template
    // gave: spec "08" with 'X' makes "%08llX".
    char format[32];
    char text[64];
    std::snprintf(format, sizeof format, "%%%.*sll%c", static_cast<int>(spec.size()), spec.data(), conversion);
    // Cut to 32 bits first, or a negative HRESULT would print sign-extended: 0x80004005 would show
    // as FFFFFFFF80004005.
    if (conversion == 'X' || conversion == 'x')
        std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(static_cast<std::uint32_t>(number)));
    else
        std::snprintf(text, sizeof text, format, static_cast<long long>(number));
    return text;
}

// Both texts are converted before any COM object is made, so running out of memory there leaves
// the thread's error information as it was.
HRESULT SetThreadError(const ErrorSource& source, const std::string& message) {
    std::u16string description;
    std::u16string sourceText;
    try {
        description = Utf16FromUtf8(message);
        sourceText = Utf16FromUtf8(source.source);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    ComPtr<ICreateErrorInfo> creator;
    if (FAILED(CreateErrorInfo(creator.Put()))) return E_OUTOFMEMORY;
    creator->SetGUID(source.iid);
    if (!sourceText.empty()) creator->SetSource(reinterpret_cast<LPOLESTR>(sourceText.data()));
    creator->SetDescription(reinterpret_cast<LPOLESTR>(description.data()));
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(creator.As(IID_IErrorInfo, info))) SetErrorInfo(0, info.Get());
    return S_OK;
}

// Scans the template once, left to right. Inserted text goes straight to out and is not scanned
// again, so a '%' inside an argument stays plain text.
std::string Format(std::string_view format, const std::vector<MessageArgument>& arguments) {
    std::string out;
    auto next = arguments.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t percent = format.find('%', i);
        // Without a further '%', percent is npos and substr clamps the length to the rest of the
        // template.
        out.append(format.substr(i, percent - i));
        if (percent == std::string_view::npos) break;
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            i = percent + 2;
            continue;
        }
        // %[flags][width][l]conversion
        std::size_t end = percent + 1;
        while (end < format.size() && IsFlag(format[end])) ++end;
        while (end < format.size() && IsDigit(format[end])) ++end;
        // Holds flags and width only. A '.' is neither, so a conversion with a precision, such as
        // "%.3s", stays as written.
        const std::string_view spec = format.substr(percent + 1, end - percent - 1);
        if (end < format.size() && format[end] == 'l') ++end;
        const char conversion = end < format.size() ? format[end] : '\0';
        const bool numeric = conversion == 'd' || conversion == 'X' || conversion == 'x' || conversion == 'u';
        const bool text = conversion == 's';
        // For "%s" the spec is not applied: "%-5s" inserts the text unpadded.
        if ((numeric || text) && next != arguments.end() && next->IsText() == text) {
            if (text)
                out.append(next->Text());
            else
                out += FormatNumber(spec, conversion, next->Number());
            ++next;
            i = end + 1;
        } else {
            // Only the '%' is copied, the rest follows as ordinary text, and the argument waits
            // for the next conversion: "%d %s" with the single text "a" gives "%d a".
            out += '%';
            i = percent + 1;
        }
    }
    return out;
}

// A text as a message shows it: a NUL, which would end the message for
// whoever reads it as a C string, as "\\0", and without line ends at its
// end, which the template places.
std::string Shown(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (c == '\0')
            shown += "\\0";
        else
            shown += c;
    }
    return shown;
}

// The message within kMessageLimit bytes: the texts are cut, the last one
// first (a parser's reason before the file name), so that the template's
// frame and the numbers (a position, a code) always stay whole.
std::string FitMessage(std::string_view format, std::vector<MessageArgument>& arguments) {
    // With each text used once, a message of 4200 bytes is 105 over: a last text of 60 bytes is
    // emptied, leaving 4140, and the text before it then loses at least 45.
    std::string message = Format(format, arguments);
    for (auto text = arguments.rbegin(); message.size() > kMessageLimit && text != arguments.rend(); ++text) {
        if (!text->IsText()) continue;
        const std::size_t excess = message.size() - kMessageLimit;
        const std::string_view whole = text->Text();
        *text = MessageArgument(Utf8Prefix(whole, whole.size() > excess ? whole.size() - excess : 0));
        message = Format(format, arguments);
    }
    // Reached only when the template's frame and numbers exceed the limit by themselves, all
    // inserted texts being empty by then.
    if (message.size() > kMessageLimit) message.resize(Utf8Prefix(message, kMessageLimit).size());
    return message;
}

}  // namespace

std::string FormatMessageTemplate(std::string_view format, std::initializer_list<MessageArgument> arguments) {
    return Format(format, std::vector<MessageArgument>(arguments));
}

HRESULT ZReportError(const ErrorSource& source, UINT messageId, HRESULT code,
                     std::initializer_list<MessageArgument> arguments) {
    std::string message;
    try {
        // A message missing from the string table gives an empty description; the call still
        // returns its failure code.
        std::string format = LoadStringResource(messageId).value_or(std::string());
        if (format.size() > kTemplateLimit) format.resize(Utf8Prefix(format, kTemplateLimit).size());
        std::vector<std::string> texts;
        // The views in shown point into these strings. Without the reserve, growing the vector
        // would move them and leave earlier views dangling.
        texts.reserve(arguments.size());
        std::vector<MessageArgument> shown;
        for (const MessageArgument& argument : arguments) {
            if (!argument.IsText()) {
                shown.push_back(argument);
                continue;
            }
            texts.push_back(Shown(argument.Text()));
            shown.emplace_back(std::string_view(texts.back()));
        }
        message = FitMessage(format, shown);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Running out of memory takes the place of the caller's code.
    if (SetThreadError(source, message) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    return code == S_OK ? DISP_E_EXCEPTION : code;
}

}  // namespace tessel
