#include "tests/support/AllocCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<long> nbrAllocs{0};

void* allocate(size_t size)
{
    nbrAllocs.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
    {
        throw std::bad_alloc();
    }
    return p;
}

void* allocateAligned(size_t size, std::align_val_t al)
{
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
    return p;
}

} // namespace

namespace testsupport
{

long allocationCount()
{
    return nbrAllocs.load();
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
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
