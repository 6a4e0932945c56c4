// Makes one chosen allocation through operator new fail, for the tests of
// what running out of memory does. Only the test program that links
// failing_allocation.cpp replaces operator new.
#pragma once

#include <cstddef>

namespace tessel::test {

// The n-th allocation from now (1 for the next) fails, the others succeed.
void FailAllocation(std::size_t n);
// No allocation fails.
void StopFailingAllocations();
// Whether the chosen allocation has come and failed.
bool AllocationFailed();

// Holds the count still while the test itself allocates.
class AllocationCountPaused {
public:
    AllocationCountPaused();
    ~AllocationCountPaused();
    AllocationCountPaused(const AllocationCountPaused&) = delete;
    AllocationCountPaused& operator=(const AllocationCountPaused&) = delete;
};

}  // namespace tessel::test
