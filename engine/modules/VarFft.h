#pragma once

#include <cstdint>
#include <memory>

// A forward real-input FFT whose length, a power of two, is chosen at construction; the slot
// recorder's take detection (128 points) and pitch estimate (131072 points) use it. Everything is
// allocated at construction; a transform allocates nothing.
//
// Output of n samples x: out[k] = Re X[k] for k = 0 .. n/2 and out[n/2 + k] = -Im X[k] for
// k = 1 .. n/2 - 1, with X[k] = sum x[t] e^(-2 pi i k t / n); no scaling.
class VarFft
{
public:
    // A length that is not a power of two is rounded to the nearest one (at least 1).
    explicit VarFft(int32_t n);

    // src is only read; dst and src must not overlap. Both hold length() floats.
    void doFft(float* dst, const float* src);

    int32_t length() const { return n; }

private:
    std::unique_ptr<int32_t[]> bitReverse;
    std::unique_ptr<float[]> cosTable; // null below 16 points
    float sqrt2Half = 0.70710677f;
    int32_t n = 1;
    int32_t bits = 0;
    std::unique_ptr<float[]> scratch; // null below 8 points
};
