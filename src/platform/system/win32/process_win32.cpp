#include <fcntl.h>
#include <io.h>

#include "platform/automation/com.h"
#include "platform/system/process.h"
#include "platform/system/text.h"

#include <psapi.h>
#include <shellapi.h>

namespace tessel {

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8FromUtf16(reinterpret_cast<const char16_t*>(wide[i])));
    LocalFree(wide);
    return arguments;
}

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

std::optional<int> TerminalColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (!IsTerminal(stream) || !GetConsoleScreenBufferInfo(console, &info)) return std::nullopt;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

std::uint64_t PeakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    // K32GetProcessMemoryInfo, in kernel32 itself: no psapi.dll is needed.
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PeakWorkingSetSize;
}

bool WriteBytes(std::FILE* stream, const std::string& bytes) {
    std::fflush(stream);
    const int previous = _setmode(_fileno(stream), _O_BINARY);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    std::fflush(stream);
    if (previous != -1) _setmode(_fileno(stream), previous);
    return written;
}

}  // namespace tessel
