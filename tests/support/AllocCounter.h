// Counts heap allocations made through the global operator new, to show that a block path
// allocates nothing. The replacement operators live in AllocCounter.cpp and serve the whole test
// binary: every test binary that counts links this one file, and no other replacement.
#pragma once

#include <cstddef>

namespace testsupport
{

// Allocations so far on this thread.
long allocationCount();
// Allocations not freed yet, on any thread.
long liveAllocationCount();

// Allocations on this thread while this scope is open.
class AllocCounter
{
public:
    AllocCounter() : start(allocationCount()) {}
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    size_t count() const { return size_t(allocationCount() - start); }

private:
    long start;
};

// While this scope is open, the allocation `n` from now on this thread (0: the next one) throws
// std::bad_alloc, as an exhausted heap would; the ones after it succeed again.
class FailingAllocation
{
public:
    explicit FailingAllocation(long n);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // True once the allocation has failed.
    bool failed() const;
};

} // namespace testsupport
