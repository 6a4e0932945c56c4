#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/system/disk_file.h"

namespace tessel {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

ReadProblem OpenProblem(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return ReadProblem::kNotFound;
        default: return ReadProblem::kAccessDenied;
    }
}

// The whole file's bytes into text, sizeHint the length it had when it was
// opened; false with errno set when it cannot be read. A file that grows
// meanwhile is read to its end, but never past maxSize.
bool ReadWhole(int fd, std::size_t sizeHint, std::uint64_t maxSize, std::string& text) {
    text.clear();
    text.resize(std::max<std::size_t>(sizeHint + 1, 4096));
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (used > maxSize) {
                errno = EFBIG;
                return false;
            }
            text.resize(text.size() * 2);
        }
        const ssize_t got = ::read(fd, text.data() + used, std::min<std::size_t>(text.size() - used, 1u << 30));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    return true;
}

}  // namespace

DiskFileRead ReadDiskFile(std::string_view fileName, std::uint64_t maxSize, std::string& bytes) {
    const std::string path(fileName);
    // Without blocking: opening a FIFO would wait for a writer.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return {OpenProblem(file.get() < 0 ? errno : EISDIR)};
    if (!S_ISREG(info.st_mode)) return {ReadProblem::kNotADiskFile};
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (size > maxSize) return {ReadProblem::kTooLarge, size};
    if (!ReadWhole(file.get(), static_cast<std::size_t>(size), maxSize, bytes)) {
        if (errno == EFBIG) return {ReadProblem::kTooLarge, bytes.size()};
        return {OpenProblem(errno), size};
    }
    return {ReadProblem::kNone, bytes.size()};
}

}  // namespace tessel
