// A cyclic gate: a window over one cycle of a phase, shifted by a quarter cycle per quarter index,
// so that four gates with the indexes 0 to 3 open in turn. Shared by the freeze machine's scan
// gate and the built-in modules.
#pragma once

#include <cmath>
#include <cstdint>

namespace mfx::dsp::ctrl
{

// The gain (0 to 1) of the gate of quarter index `quarter` (0 to 3) at `phase` (0 to 1, one
// cycle), for a window shape from 0 to 1. Shape 0 leaves the gate open (gain 1). Below 0.5 the
// gain dips towards the middle of the cycle, the deeper the larger the shape (to silence at
// 0.5); from 0.5 on the window is a triangle that closes at the cycle's middle and narrows as the
// shape grows (half-width from 0.25 down to 0.125 of a cycle). Single precision, no state.
inline float cyclicGateGain(float phase, float shape, int32_t quarter)
{
    if (shape == 0.0f)
    {
        return 1.0f;
    }
    float p = phase - float(quarter) * 0.25f;
    // One cycle: the phase wraps (for a phase from 0 to 1 this only adds 1 to a negative p).
    p -= std::floor(p);
    const float u = (p < 0.5f) ? p : 1.0f - p; // distance from the cycle start, 0 to 0.5
    float g;
    if (shape < 0.5f)
    {
        const float s = 1.0f - 2.0f * shape;
        g = 1.0f - 4.0f * u + s * s * 4.0f * u;
    }
    else
    {
        const float w = 0.75f - shape * 0.5f;
        g = (2.0f * u >= w) ? 0.0f : 1.0f - 2.0f * u / w;
    }
    // Negative (and, from a NaN phase or shape, undefined) gains close the gate.
    return (g > 0.0f) ? std::sqrt(g) : 0.0f;
}

} // namespace mfx::dsp::ctrl
