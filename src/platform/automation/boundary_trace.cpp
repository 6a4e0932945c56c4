#include "platform/automation/boundary_trace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <variant>

#include "platform/automation/bstr.h"
#include "platform/automation/com_ptr.h"
#include "platform/system/registry.h"

namespace tessel {
namespace {

constexpr const char* kTraceVariable = "TESSEL_TRACE";
constexpr std::string_view kTraceKey = "Software\\Calvara\\Tessel";
constexpr std::string_view kTraceValue = "Trace";

// Empty while the trace is off.
std::string TraceDestination() {
    if (const char* variable = std::getenv(kTraceVariable); variable != nullptr && *variable != '\0') return variable;
    const std::optional<RegistryValue> value =
        Registry::System().QueryValue(RegistryRoot::CurrentUser, kTraceKey, kTraceValue);
    if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
    return {};
}

// The description of the thread's error information, put back as it was.
std::string ErrorDescription() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return "no error information";
    Bstr description;
    info->GetDescription(description.Put());
    SetErrorInfo(0, info.Get());
    return description.Length() != 0 ? description.Utf8() : "error information without a description";
}

void WriteTrace(std::string_view destination, std::string_view line) {
    if (destination == "debug") {
        WriteDebuggerOutput(line);
        return;
    }
    // The path is UTF-8, which a path of char8_t reads as such on Windows too.
    const std::filesystem::path path(std::u8string(destination.begin(), destination.end()));
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

std::string BoundaryTraceLine(HRESULT failure, std::string_view method, std::string_view reason) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure));
    std::string line = "Tessel: ";
    line.append(code).append(" from ").append(method).append(": ");
    // A message of several lines stays on the failure's one line: each break
    // between its lines becomes " / ".
    bool lineBreak = false;
    for (const char c : reason) {
        if (c == '\r' || c == '\n') {
            lineBreak = true;
            continue;
        }
        if (lineBreak) line.append(" / ");
        lineBreak = false;
        line.push_back(c);
    }
    line.push_back('\n');
    return line;
}

void TraceBoundaryException(HRESULT failure, const char* method, const char* reason) noexcept {
    try {
        const std::string destination = TraceDestination();
        if (!destination.empty()) WriteTrace(destination, BoundaryTraceLine(failure, method, reason));
    } catch (...) {
        // A trace that cannot be written is left out: the call's answer stands.
    }
}

void TraceBoundaryFailure(HRESULT failure, const char* method) noexcept {
    try {
        const std::string destination = TraceDestination();
        if (!destination.empty()) WriteTrace(destination, BoundaryTraceLine(failure, method, ErrorDescription()));
    } catch (...) {
        // As above.
    }
}

}  // namespace tessel
