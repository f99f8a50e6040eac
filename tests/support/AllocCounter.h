// Counts heap allocations made through the global operator new, to show that a block path
// allocates nothing. The replacement operators live in AllocCounter.cpp and serve the whole test
// binary: every test binary that counts links this one file, and no other replacement.
#pragma once

#include <cstddef>
#include <new>

namespace testsupport
{

// Allocations so far on this thread.
long allocationCount();
// Frees so far on this thread.
long freeCount();
// Allocations not freed yet, on any thread.
long liveAllocationCount();

// Allocations (and frees) on this thread while this scope is open.
class AllocCounter
{
public:
    AllocCounter() : start(allocationCount()), freeStart(freeCount()) {}
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    size_t count() const { return size_t(allocationCount() - start); }
    size_t frees() const { return size_t(freeCount() - freeStart); }

private:
    long start;
    long freeStart;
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

// What failEachAllocation saw. -1: no such allocation.
struct AllocationFailureSweep
{
    int failures = 0;       // allocations that failed in turn before a run succeeded
    bool built = false;     // a run without any failure came
    long leakAt = -1;       // the first failing allocation after which memory stayed taken
    long unreportedAt = -1; // the first whose failure did not come out as std::bad_alloc
};

// Runs `make` (which builds and destroys what is tested) with its first allocation failing,
// then its second, and so on until a run succeeds: every failure must reach the caller as
// std::bad_alloc and leave nothing behind.
template <class Make>
AllocationFailureSweep failEachAllocation(Make&& make, long maxAllocations = 10000)
{
    AllocationFailureSweep sweep;
    for (long n = 0; n < maxAllocations && !sweep.built; ++n)
    {
        const long live = liveAllocationCount();
        bool threw = false;
        bool triggered = false;
        {
            FailingAllocation fail(n);
            try
            {
                make();
            }
            catch (const std::bad_alloc&)
            {
                threw = true;
            }
            triggered = fail.failed();
        }
        if (threw != triggered && sweep.unreportedAt < 0)
            sweep.unreportedAt = n;
        if (liveAllocationCount() != live && sweep.leakAt < 0)
            sweep.leakAt = n;
        if (triggered)
            ++sweep.failures;
        else
            sweep.built = true;
    }
    return sweep;
}

} // namespace testsupport
