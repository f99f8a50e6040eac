#include "tests/support/AllocCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<long> nbrAllocs{0};
std::atomic<long> nbrLive{0};
// Allocations left before the refused one; 0: none is refused.
std::atomic<long> failCountdown{0};
std::atomic<bool> failTriggered{false};

void refuseIfChosen()
{
    long left = failCountdown.load();
    while (left > 0 && !failCountdown.compare_exchange_weak(left, left - 1))
    {
    }
    if (left == 1)
    {
        failTriggered.store(true);
        throw std::bad_alloc();
    }
}

void* allocate(size_t size)
{
    refuseIfChosen();
    nbrAllocs.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    nbrLive.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void release(void* p)
{
    if (p != nullptr)
    {
        nbrLive.fetch_sub(1, std::memory_order_relaxed);
    }
    std::free(p);
}

void* allocateAligned(size_t size, std::align_val_t al)
{
    refuseIfChosen();
    nbrAllocs.fetch_add(1, std::memory_order_relaxed);
    const size_t a = std::max(sizeof(void*), size_t(al));
    if (size > size_t(-1) - a)
    {
        throw std::bad_alloc();
    }
    const size_t s = (size + a - 1) / a * a;
    void* p = std::aligned_alloc(a, s == 0 ? a : s);
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    nbrLive.fetch_add(1, std::memory_order_relaxed);
    return p;
}

} // namespace

namespace testsupport
{

long allocationCount()
{
    return nbrAllocs.load();
}

long liveAllocationCount()
{
    return nbrLive.load();
}

AllocFailure::AllocFailure(long n)
{
    failTriggered.store(false);
    failCountdown.store(n > 0 ? n : 0);
}

AllocFailure::~AllocFailure()
{
    failCountdown.store(0);
}

bool AllocFailure::triggered() const
{
    return failTriggered.load();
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
