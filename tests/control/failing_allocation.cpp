// The replaced operator new and delete: malloc and free, except that the
// chosen allocation fails as operator new fails, with std::bad_alloc (or a
// null pointer from the nothrow forms). Aligned forms stay the library's.
#include "control/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace tessel::test {
namespace {

// Allocations to go before the one that fails; 0 while none is chosen.
std::atomic<std::size_t> countdown{0};
// Pauses in force; they nest.
std::atomic<int> pauses{0};
std::atomic<bool> failed{false};

bool FailThisOne() {
    if (pauses.load() != 0 || countdown.load() == 0) return false;
    if (--countdown != 0) return false;
    failed = true;
    return true;
}

void* Allocate(std::size_t size) noexcept {
    if (FailThisOne()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void FailAllocation(std::size_t n) {
    failed = false;
    countdown = n;
}

void StopFailingAllocations() { countdown = 0; }

bool AllocationFailed() { return failed.load(); }

AllocationCountPaused::AllocationCountPaused() { ++pauses; }
AllocationCountPaused::~AllocationCountPaused() { --pauses; }

}  // namespace tessel::test

void* operator new(std::size_t size) { return tessel::test::AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return tessel::test::AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return tessel::test::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return tessel::test::Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
