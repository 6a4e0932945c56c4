/*
 * Answers questions about the process and its streams through POSIX calls. The functions share no
 * state, and the apartment object does nothing here.
 */
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/system/process.h"

namespace tessel {

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

std::optional<int> TerminalColumns(std::FILE* stream) {
    winsize size{};
    // Some terminals report zero columns, which counts as unknown, so callers need not guard
    // against a zero width.
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

std::uint64_t PeakMemoryBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0) return 0;
    // Linux counts it in kilobytes.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

bool WriteBytes(std::FILE* stream, const std::string& bytes) {
    // True means that stdio took every byte; some may still sit in the stream's buffer until it is
    // flushed.
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

}  // namespace tessel
