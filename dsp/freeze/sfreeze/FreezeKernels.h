// Small block helpers of the freeze effects.
#pragma once

#include <cmath>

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

} // namespace kernels
} // namespace sfreeze
} // namespace pi
} // namespace mfx
