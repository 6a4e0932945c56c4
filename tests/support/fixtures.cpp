/*
 * Builds paths to the fixture files, writes scratch files into a temporary folder named after the
 * process id, and detects Wine by looking for an export in ntdll.
 */
#include "support/fixtures.h"

#include <filesystem>
#include <fstream>

#include "platform/automation/com.h"
#ifndef _WIN32
#include <unistd.h>
#endif

namespace tessel::test {

std::string FixturePath(std::string_view name) { return std::string(TESSEL_FIXTURES) + "/" + std::string(name); }

std::string WriteScratchFile(std::string_view name, std::string_view text) {
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    // One folder per process: ctest runs test programs side by side.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("tessel-tests-" + std::to_string(process));
    std::filesystem::create_directories(directory);
    // A second call with the same name in one process replaces the first file.
    const std::filesystem::path path = directory / std::string(name);
    // Binary mode keeps "\n" a single byte on Windows, and the unnamed stream closes at the end of
    // this statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    return path.string();
}

bool RunningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace tessel::test
