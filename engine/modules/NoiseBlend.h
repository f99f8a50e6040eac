#pragma once

#include <cstdint>

namespace modules
{

// A module's own 15-bit pseudo-random generator (values 0 to 32767). The runtime's shared one
// takes a lock and mixes the draws of every module and thread.
class NoiseLcg
{
public:
    explicit NoiseLcg(uint32_t seed = 1u) : state(seed) {}
    int32_t next()
    {
        state = state * 1103515245u + 12345u;
        return int32_t((state >> 16) & 0x7fffu);
    }

private:
    uint32_t state;
};

// Blends white noise into a pair of signals, per sample with X the noise value at k: the signal
// keeps clamp(2 (1 - X), 0, 1) of itself and gets level * clamp(2 X, 0, 1) of noise in [-1, 1)
// (left drawn first), both clamped to [-1, 1]. At X = 0.5 the signal is whole with the noise
// added; at 1 only noise remains.
inline void blendNoise(float* left, float* right, int32_t n, const float* values, int32_t varies,
                       float level, NoiseLcg& rng)
{
    auto clamp = [](float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; };
    for (int32_t k = 0; k < n; ++k)
    {
        const float x = values[k * varies];
        const float keep = clamp(2.0f * (1.0f - x), 0.0f, 1.0f);
        const float add = level * clamp(2.0f * x, 0.0f, 1.0f);
        const float nl = float(rng.next()) / 16384.0f - 1.0f;
        left[k] = clamp(keep * left[k] + add * nl, -1.0f, 1.0f);
        const float nr = float(rng.next()) / 16384.0f - 1.0f;
        right[k] = clamp(keep * right[k] + add * nr, -1.0f, 1.0f);
    }
}

// Whether a sub-block's trigger flags share a bit with mask: entry 66 is the OR of the block.
inline bool hasTrigger(const int32_t* flags, int32_t mask)
{
    return (flags[66] & mask) != 0;
}

// The first sample (0 to n - 1) whose flags share a bit with mask; 0 when none does.
inline int32_t triggerOffset(const int32_t* flags, int32_t mask, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        if ((flags[k] & mask) != 0)
            return k;
    return 0;
}

} // namespace modules
