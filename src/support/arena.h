// Memory handed out in pieces from large blocks that never move, all freed
// at once with the arena: nothing in it is destroyed one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessel {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // size bytes at a multiple of align (a power of two, at most that of
    // std::max_align_t); throws std::bad_alloc and changes nothing when the
    // memory runs out.
    void* Allocate(std::size_t size, std::size_t align) {
        std::size_t start = (used_ + align - 1) & ~(align - 1);
        if (blocks_.empty() || start + size > blockSize_) {
            // Blocks grow to a limit, so that a small load takes little and
            // a large one few blocks.
            const std::size_t next = blocks_.empty() ? kFirstBlock : std::min(blockSize_ * 2, kLargestBlock);
            const std::size_t blockSize = std::max(next, size);
            blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
            blockSize_ = blockSize;
            start = 0;
        }
        used_ = start + size;
        return blocks_.back().get() + start;
    }

private:
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t blockSize_ = 0;
    std::size_t used_ = 0;
};

}  // namespace tessel
