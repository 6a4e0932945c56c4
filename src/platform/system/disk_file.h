// Reading a whole file given by name, for everything that takes a file as
// input: a result to load, two files to compare, a script. The name is a
// path and nothing else (never a URL). What is no file on a disk (a device
// such as /dev/zero or NUL, a pipe, a FIFO) may never end, and a file too
// large would exhaust memory: both are refused before a byte is read, and
// a FIFO without a writer is opened without waiting for one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/com.h"

namespace tessel {

enum class ReadProblem { kNone, kNotFound, kAccessDenied, kNotADiskFile, kTooLarge };

struct DiskFileRead {
    ReadProblem problem = ReadProblem::kNone;
    // The file's length, when it was found to be a file on a disk.
    std::uint64_t size = 0;
};

// Reads the file that the UTF-8 fileName names into bytes, when it is a file
// on a disk of at most maxSize bytes. Throws only std::bad_alloc.
DiskFileRead ReadDiskFile(std::string_view fileName, std::uint64_t maxSize, std::string& bytes);

// Why a file could not be read, worded alike on every platform, and the
// Windows code of it.
std::string ReadProblemReason(const DiskFileRead& read, std::uint64_t maxSize);
HRESULT ReadProblemCode(ReadProblem problem);

}  // namespace tessel
