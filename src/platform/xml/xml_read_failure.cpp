/*
 * Reads a document's bytes under the loader's size limit, reporting a failed read in the record
 * type that parse errors use.
 */
#include "platform/system/disk_file.h"
#include "platform/xml/xml.h"

namespace tessel::xml {

bool ReadFileBytes(std::string_view fileName, std::string& bytes, ParseErrorRecord& failure) {
    const DiskFileRead read = ReadDiskFile(fileName, MaxDocumentSize(), bytes);
    // On success failure keeps whatever it held before.
    if (read.problem == ReadProblem::kNone) return true;
    // Resets line and column to 0, since no parse position exists.
    failure = ParseErrorRecord{};
    failure.errorCode = ReadProblemCode(read.problem);
    failure.url = std::string(fileName);
    failure.reason = ReadProblemReason(read, MaxDocumentSize());
    return false;
}

}  // namespace tessel::xml
