/*
 * Replaces the global operator new and delete of the whole binary, so that allocations through
 * them are counted and one can be made to fail on demand. The forms of new go through allocate or
 * allocateAligned, which first pass countAllocation; the forms of delete end in release.
 * Per-thread counters feed allocationCount and freeCount, while process-wide ones give the live
 * balance. FailingAllocation arms a per-thread countdown that countAllocation consumes.
 */
#include "tests/support/AllocCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

// Process-wide because a block may be freed on another thread than the one that allocated it; only
// these totals still balance then.
std::atomic<long> nbrAllocs{0};
std::atomic<long> nbrFrees{0};
// The allocations of this thread: a block path is measured on the thread that runs it, whatever
// the framework's or the worker's threads allocate meanwhile.
thread_local long nbrAllocsHere = 0;
thread_local long nbrFreesHere = 0;
// The allocations on this thread until the one that fails, or -1.
thread_local long failCountdown = -1;
thread_local bool failHappened = false;

void countAllocation()
{
    // With 2, two allocations pass (2 to 1, 1 to 0) and the third throws, leaving -1, which
    // disarms the countdown. The throw comes before the counting, so a failed allocation needs no
    // undoing.
    if (failCountdown >= 0 && failCountdown-- == 0)
    {
        failHappened = true;
        throw std::bad_alloc();
    }
    nbrAllocs.fetch_add(1, std::memory_order_relaxed);
    ++nbrAllocsHere;
}

void release(void* p) noexcept
{
    // Deleting null is legal and frees nothing, so counting it would upset the live balance.
    if (p != nullptr)
    {
        nbrFrees.fetch_add(1, std::memory_order_relaxed);
        ++nbrFreesHere;
        std::free(p);
    }
}

void* allocate(size_t size)
{
    countAllocation();
    // malloc(0) may return null, which would pass for an exhausted heap.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
    {
        nbrAllocs.fetch_sub(1, std::memory_order_relaxed);
        --nbrAllocsHere;
        throw std::bad_alloc();
    }
    return p;
}

void* allocateAligned(size_t size, std::align_val_t al)
{
    const size_t a = std::max(sizeof(void*), size_t(al));
    // Checked before counting: the rounding below could wrap to a small size.
    if (size > size_t(-1) - a)
    {
        throw std::bad_alloc();
    }
    countAllocation();
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 32.
    const size_t s = (size + a - 1) / a * a;
    void* p = std::aligned_alloc(a, s == 0 ? a : s);
    if (p == nullptr)
    {
        nbrAllocs.fetch_sub(1, std::memory_order_relaxed);
        --nbrAllocsHere;
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

namespace testsupport
{

long allocationCount()
{
    return nbrAllocsHere;
}

long freeCount()
{
    return nbrFreesHere;
}

long liveAllocationCount()
{
    return nbrAllocs.load() - nbrFrees.load();
}

FailingAllocation::FailingAllocation(long n)
{
    // The countdown belongs to the thread, not the object: a second scope on it replaces the first
    // one's.
    failCountdown = n;
    failHappened = false;
}

FailingAllocation::~FailingAllocation()
{
    // Disarms a countdown that was never reached, which would otherwise hit a later allocation.
    failCountdown = -1;
}

bool FailingAllocation::failed() const
{
    return failHappened;
}

} // namespace testsupport

void* operator new(size_t size)
{
    return allocate(size);
}
void* operator new[](size_t size)
{
    return allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // An injected failure also ends here as null, while failed() still reports it.
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t al)
{
    return allocateAligned(size, al);
}
void* operator new[](size_t size, std::align_val_t al)
{
    return allocateAligned(size, al);
}
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned(size, al);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned(size, al);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Memory from malloc and aligned_alloc alike goes back through free, so size and alignment can be
// ignored.
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, size_t) noexcept
{
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(p);
}
