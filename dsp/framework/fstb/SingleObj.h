#pragma once

#include "dsp/framework/fstb/AllocAlign.h"

#include <cstring>
#include <memory>
#include <utility>

namespace fstb
{

// Owns one object of type T in storage from the allocator, zero-filled before T is constructed.
template <class T, class A = AllocAlign<T, 16>> class SingleObj
{
public:
    template <class... Args> explicit SingleObj(Args&&... args)
    {
        T* mem = _alloc.allocate(1);
        std::memset(static_cast<void*>(mem), 0, sizeof(T));
#if defined(__GNUC__)
        // GCC treats stores before a constructor starts as dead; this keeps the zero fill.
        asm volatile("" : : "r"(mem) : "memory");
#endif
        try
        {
            _obj = new (mem) T(std::forward<Args>(args)...);
        }
        catch (...)
        {
            _alloc.deallocate(mem, 1);
            throw;
        }
    }

    ~SingleObj()
    {
        _obj->~T();
        _alloc.deallocate(_obj, 1);
    }

    SingleObj(const SingleObj& other) = delete;
    SingleObj& operator=(const SingleObj& other) = delete;
    SingleObj(SingleObj&& other) = delete;
    SingleObj& operator=(SingleObj&& other) = delete;

    T* get() const { return _obj; }
    T* operator->() const { return _obj; }
    T& operator*() const { return *_obj; }

private:
    A _alloc;
    T* _obj = nullptr;
};

} // namespace fstb
