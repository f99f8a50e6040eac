/*
 * Maps anonymous pages on construction and gives them back on destruction or move assignment. A
 * failed or refused request leaves a null base and size 0, the same state as an empty or
 * moved-from object.
 */
#include "platform/memory/ZeroedPages.h"

#include <atomic>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace platform
{
namespace
{
// Shared by the whole process; affects new requests, not existing mappings.
std::atomic<bool> refuseRequests{false};

void* mapZeroed(std::size_t bytes)
{
    if (bytes == 0 || refuseRequests.load(std::memory_order_relaxed))
        return nullptr;
#ifdef _WIN32
    // Committed pages are zero-filled on first touch; until then they take no physical memory.
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null, so it is translated for the callers'
    // null tests.
    return p == MAP_FAILED ? nullptr : p;
#endif
}

void unmap(void* p, std::size_t bytes)
{
    if (p == nullptr)
        return;
#ifdef _WIN32
    (void)bytes;
    // MEM_RELEASE requires size 0 and frees the whole reservation.
    VirtualFree(p, 0, MEM_RELEASE);
#else
    munmap(p, bytes);
#endif
}
} // namespace

// Relies on base being declared before bytes, so it is already set when bytes tests it.
ZeroedPages::ZeroedPages(std::size_t n) : base(mapZeroed(n)), bytes(base != nullptr ? n : 0) {}

ZeroedPages::~ZeroedPages()
{
    release();
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : base(std::exchange(other.base, nullptr)), bytes(std::exchange(other.bytes, 0))
{
}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept
{
    // Without this test, a self-move would unmap the buffer it is meant to keep.
    if (this != &other)
    {
        release();
        base = std::exchange(other.base, nullptr);
        bytes = std::exchange(other.bytes, 0);
    }
    return *this;
}

void ZeroedPages::release()
{
    unmap(base, bytes);
    base = nullptr;
    bytes = 0;
}

void ZeroedPages::armRefusal(bool refuse)
{
    refuseRequests.store(refuse, std::memory_order_relaxed);
}

} // namespace platform
