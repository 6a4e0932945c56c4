#include <algorithm>
#include <memory>
#include <type_traits>

#include "platform/system/disk_file.h"
#include "platform/system/text.h"

namespace tessel {
namespace {

struct FileCloser {
    void operator()(HANDLE file) const noexcept { CloseHandle(file); }
};
using UniqueFile = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileCloser>;

}  // namespace

DiskFileRead ReadDiskFile(std::string_view fileName, std::uint64_t maxSize, std::string& bytes) {
    const std::u16string name = Utf16FromUtf8(fileName);
    const UniqueFile file(CreateFileW(reinterpret_cast<LPCWSTR>(name.c_str()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_NETPATH:
            case ERROR_BAD_PATHNAME: return {ReadProblem::kNotFound};
            default: return {ReadProblem::kAccessDenied};
        }
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return {ReadProblem::kNotADiskFile};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return {ReadProblem::kAccessDenied};
    const auto length = static_cast<std::uint64_t>(size.QuadPart);
    if (length > maxSize) return {ReadProblem::kTooLarge, length};
    bytes.assign(static_cast<std::size_t>(length), '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - used, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + used, wanted, &got, nullptr)) return {ReadProblem::kAccessDenied, length};
        if (got == 0) break;
        used += got;
    }
    bytes.resize(used);
    return {ReadProblem::kNone, used};
}

}  // namespace tessel
