/*
 * Works out how many bytes the process can still take under its soft limits. MemoryLeft asks for
 * the address space and data limits, reads current use from /proc, and answers the smaller
 * remainder of the limits that are set.
 */
#include "platform/system/native/memory_left.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tessel {
namespace {

// The process's address space and data segment in bytes, from
// /proc/self/statm (in pages: size, resident, shared, text, lib, data).
bool UsedMemory(std::uint64_t& size, std::uint64_t& data) {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return false;
    unsigned long long pages[6] = {};
    const int read = std::fscanf(file, "%llu %llu %llu %llu %llu %llu", &pages[0], &pages[1], &pages[2], &pages[3],
                                 &pages[4], &pages[5]);
    std::fclose(file);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // All six fields must parse, as the data size is the last one; a short read would leave it at
    // zero and overstate what is left.
    if (read != 6 || pageSize <= 0) return false;
    size = pages[0] * static_cast<std::uint64_t>(pageSize);
    data = pages[5] * static_cast<std::uint64_t>(pageSize);
    return true;
}

// The limit of the resource; nothing when there is none.
std::optional<std::uint64_t> Limit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::optional<std::uint64_t> Left(const std::optional<std::uint64_t>& limit, std::uint64_t used) {
    if (!limit) return std::nullopt;
    // Use can exceed a limit, for one lowered later: with a limit of 100 and 120 used this gives
    // 0, where the unsigned subtraction would wrap to a huge number.
    return *limit > used ? *limit - used : 0;
}

}  // namespace

std::optional<std::uint64_t> MemoryLeft() {
    const std::optional<std::uint64_t> spaceLimit = Limit(RLIMIT_AS);
    const std::optional<std::uint64_t> dataLimit = Limit(RLIMIT_DATA);
    std::uint64_t size = 0;
    std::uint64_t data = 0;
    // With neither limit set, /proc is not read at all.
    if ((!spaceLimit && !dataLimit) || !UsedMemory(size, data)) return std::nullopt;
    const std::optional<std::uint64_t> space = Left(spaceLimit, size);
    const std::optional<std::uint64_t> heap = Left(dataLimit, data);
    if (space && heap) return std::min(*space, *heap);
    return space ? space : heap;
}

}  // namespace tessel
