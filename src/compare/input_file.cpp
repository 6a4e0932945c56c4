/*
 * Reads one input file under the size limit and turns a failure into a message naming the file,
 * with bytes left empty.
 */
#include "compare/input_file.h"

#include "platform/system/disk_file.h"

namespace tessel::compare {

std::optional<std::string> ReadInputFile(const std::string& fileName, std::string& bytes) {
    const DiskFileRead read = ReadDiskFile(fileName, kMaxInputSize, bytes);
    if (read.problem == ReadProblem::kNone) return std::nullopt;
    bytes.clear();
    return fileName + ": cannot be read: " + ReadProblemReason(read, kMaxInputSize);
}

}  // namespace tessel::compare
