#pragma once

#include <cstddef>
#include <new>

namespace mfx::test
{

// A float buffer of exactly the requested length on a 16-byte boundary, so that address
// sanitizer builds catch any access past its end.
class AlignedBuffer
{
public:
    explicit AlignedBuffer(int len = 0) { resize(len); }
    ~AlignedBuffer() { release(); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    void resize(int len)
    {
        release();
        len_ = len;
        if (len > 0)
            data_ = static_cast<float*>(
                ::operator new(sizeof(float) * size_t(len), std::align_val_t(16)));
    }

    float* data() { return data_; }
    const float* data() const { return data_; }
    float& operator[](int i) { return data_[i]; }
    int size() const { return len_; }

private:
    void release()
    {
        if (data_ != nullptr)
            ::operator delete(data_, std::align_val_t(16));
        data_ = nullptr;
    }

    float* data_ = nullptr;
    int len_ = 0;
};

} // namespace mfx::test
