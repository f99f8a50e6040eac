/*
 * Serves containers with storage on a fixed boundary by passing one alignment to the aligned forms
 * of both operator new and operator delete. It holds no state, so any instance can free what
 * another allocated.
 */
#pragma once

#include <cstddef>
#include <new>

namespace fstb
{

// Allocator returning storage aligned on ALIG bytes, for std::vector and the holders of SIMD
// state.
template <class T, long ALIG = 16> class AllocAlign
{
    static_assert(ALIG > 0 && (ALIG & (ALIG - 1)) == 0, "alignment must be a power of 2");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    // Needed because the default rebind of the standard library handles only templates whose
    // further parameters are types, and ALIG is a number.
    template <class U> struct rebind
    {
        using other = AllocAlign<U, ALIG>;
    };

    static constexpr std::size_t alignment =
        (std::size_t(ALIG) > alignof(T)) ? std::size_t(ALIG) : alignof(T);

    AllocAlign() noexcept = default;
    template <class U> AllocAlign(const AllocAlign<U, ALIG>& /*other*/) noexcept {}

    T* allocate(std::size_t n)
    {
        // Without this test the byte count could wrap around and yield a block too small for n
        // objects.
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignment)));
    }

    void deallocate(T* ptr, std::size_t /*n*/) noexcept
    {
        ::operator delete(ptr, std::align_val_t(alignment));
    }

    template <class U> bool operator==(const AllocAlign<U, ALIG>& /*other*/) const noexcept
    {
        return true;
    }
    template <class U> bool operator!=(const AllocAlign<U, ALIG>& /*other*/) const noexcept
    {
        return false;
    }
};

} // namespace fstb
