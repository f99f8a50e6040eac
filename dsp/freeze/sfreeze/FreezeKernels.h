// Small block helpers of the freeze effects.
#pragma once

#include <cmath>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace sfreeze
{
namespace kernels
{

// A NaN or an infinity counts as silence, so that one bad sample cannot poison a level
// follower or a captured spectrum for the rest of the effect's life.
inline float sanitise(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}

inline void copySanitised(float* dst, const float* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        dst[i] = sanitise(src[i]);
    }
}

inline void clear(float* dst, int n)
{
    std::memset(dst, 0, sizeof(float) * size_t(n));
}

inline void copy1Chn(float* dst, const float* src, int n)
{
    std::memcpy(dst, src, sizeof(float) * size_t(n));
}

// dst[i] = src[i] * (g0 + i * (g1 - g0) / n)
inline void copy1ChnAuto(float* dst, const float* src, int n, float g0, float g1)
{
    const float step = (g1 - g0) / float(n);
    for (int i = 0; i < n; ++i)
    {
        dst[i] = src[i] * (g0 + float(i) * step);
    }
}

// dst[i] += src[i] * (g0 + i * (g1 - g0) / n)
inline void mix1ChnAuto(float* dst, const float* src, int n, float g0, float g1)
{
    const float step = (g1 - g0) / float(n);
    for (int i = 0; i < n; ++i)
    {
        dst[i] += src[i] * (g0 + float(i) * step);
    }
}

} // namespace kernels
} // namespace sfreeze
} // namespace pi
} // namespace mfx
