#pragma once

#include <cmath>
#include <cstdint>

namespace mfx::dsp::ctrl
{

// The gain of a gate that opens once per cycle, for the quarter q (0 to 3) of a four-way scan:
// quarter q is fully open where phase equals q / 4 and closes towards the opposite point of the
// cycle. shape 0 leaves the gate open (gain 1); below 0.5 the gain dips less and less towards the
// middle of the cycle as shape falls; from 0.5 on it is a triangular window (on the squared gain)
// that narrows from half a cycle at shape 0.5 to a quarter at shape 1. Single precision, no state.
inline float cyclicGateGain(float phase, float shape, int32_t q)
{
    if (shape == 0.0f)
        return 1.0f;
    float p = phase - float(q) * 0.25f;
    if (p < 0.0f)
        p += 1.0f;
    // Distance from the quarter's own point of the cycle, 0 to 0.5.
    const float e = p < 0.5f ? p : 1.0f - p;
    float d;
    if (shape < 0.5f)
    {
        const float s = 1.0f - 2.0f * shape;
        d = s * s * 4.0f * e + (1.0f - 4.0f * e);
        if (d < 0.0f)
            d = 0.0f;
    }
    else
    {
        const float w = 0.5f - shape * 0.5f + 0.25f;
        d = 2.0f * e >= w ? 0.0f : 1.0f - 2.0f * e / w;
    }
    return std::sqrt(d);
}

} // namespace mfx::dsp::ctrl
