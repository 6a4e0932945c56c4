/*
 * Puts the outcome of a disk file read into words and into an HRESULT. Both functions switch over
 * the same problems, so a new ReadProblem needs a case in each, or it falls through to an empty
 * text and S_OK.
 */
#include "platform/system/disk_file.h"

namespace tessel {

std::string ReadProblemReason(const DiskFileRead& read, std::uint64_t maxSize) {
    switch (read.problem) {
        case ReadProblem::kNone: break;
        case ReadProblem::kNotFound: return "The system cannot find the file specified.";
        case ReadProblem::kAccessDenied: return "Access is denied.";
        case ReadProblem::kNotADiskFile: return "The file is not a file on a disk.";
        // The only reason with numbers in it: read.size and maxSize must come from the same read.
        case ReadProblem::kTooLarge:
            return "The file is " + std::to_string(read.size) + " bytes long; at most " + std::to_string(maxSize) +
                   " bytes can be read.";
    }
    return {};
}

HRESULT ReadProblemCode(ReadProblem problem) {
    switch (problem) {
        case ReadProblem::kNone: break;
        case ReadProblem::kNotFound: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        case ReadProblem::kAccessDenied: return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        case ReadProblem::kNotADiskFile: return HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE);
        case ReadProblem::kTooLarge: return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    }
    return S_OK;
}

}  // namespace tessel
