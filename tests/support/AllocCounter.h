// Counts heap allocations made through the global operator new, to show that a block path
// allocates nothing, and fails a chosen one, to show that a constructor that meets an
// allocation failure throws and leaks nothing. The replacement operators live in
// AllocCounter.cpp and serve the whole test binary: every test binary that counts links this one
// file, and no other replacement.
#pragma once

#include <cstddef>

namespace testsupport
{

// Allocations so far, on any thread.
long allocationCount();
// Blocks allocated and not freed yet, on any thread.
long liveAllocationCount();

// Allocations while this scope is open.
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

// While this scope is open, the n-th allocation from its start (n >= 1) throws std::bad_alloc
// (the nothrow forms return null) instead of allocating; the ones before and after succeed.
class AllocFailure
{
public:
    explicit AllocFailure(long n);
    ~AllocFailure();
    AllocFailure(const AllocFailure&) = delete;
    AllocFailure& operator=(const AllocFailure&) = delete;

    // True once the chosen allocation has been refused.
    bool triggered() const;
};

} // namespace testsupport
