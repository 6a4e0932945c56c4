#include "platform/xml/xml.h"

namespace tessel::xml {

ParseErrorRecord ReadFailure(ReadProblem problem, std::string_view fileName, std::uint64_t size) {
    ParseErrorRecord record;
    record.url = std::string(fileName);
    switch (problem) {
        case ReadProblem::kNotFound:
            record.errorCode = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            record.reason = "The system cannot find the file specified.";
            break;
        case ReadProblem::kAccessDenied:
            record.errorCode = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
            record.reason = "Access is denied.";
            break;
        case ReadProblem::kNotADiskFile:
            record.errorCode = HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE);
            record.reason = "The file is not a file on a disk.";
            break;
        case ReadProblem::kTooLarge:
            record.errorCode = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
            record.reason = "The file is " + std::to_string(size) + " bytes long; at most " +
                            std::to_string(MaxDocumentSize()) + " bytes can be read.";
            break;
    }
    return record;
}

}  // namespace tessel::xml
