// What a program of the project needs from its process: the COM apartment
// of its thread, its command line and standard streams, in UTF-8, and the
// memory it has used.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

// The calling thread in a single-threaded apartment for as long as the
// object lives, as MSXML and the tree views need on Windows; nothing natively.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_ = false;
};

// The program's arguments as UTF-8, the program name first. On Windows they
// come from the UTF-16 command line, as the narrow argv is in the ANSI code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether the stream is a terminal (and may take colour codes).
bool IsTerminal(std::FILE* stream);
// The width in columns of the terminal the stream writes to; nothing when it
// is no terminal (or a console window) or does not say.
std::optional<int> TerminalColumns(std::FILE* stream);

// Writes the bytes to the stream as they are: on Windows, where a text-mode
// stream turns every LF into CR LF, for the duration of the call in binary
// mode. False when not everything was written.
bool WriteBytes(std::FILE* stream, const std::string& bytes);

// The most memory the process has held in physical memory so far, in bytes
// (natively the peak resident set, on Windows the peak working set); 0 when
// the system does not tell.
std::uint64_t PeakMemoryBytes();

}  // namespace tessel
