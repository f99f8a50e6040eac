#pragma once

#include "dsp/framework/iir/ApproxRecip.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Cheap approximations that the filter designs and sweeps of the effects share. They are
// computed in plain float arithmetic, so every processor gives the same bits.
namespace mfx::dsp
{

// cot(pi w) for a normalised frequency w = f / fs in (0, 0.5): the bilinear pre-warping factor
// of the designs. 1/w is the reciprocal estimate; within 0.5 % up to w = 0.25.
inline float fastCot(float w)
{
    const float w2 = w * w;
    return (0.31830987f - 1.0471976f * w2 - 0.86128545f * w2 * w2) * iir::approxRecip(w);
}

// Base-2 logarithm from the bit pattern: the exponent plus a parabola through the mantissa m in
// [1, 2), exact at powers of 2 and continuous. v must be positive and normal.
inline float fastLog2(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    const int e = int((bits >> 23) & 0xFFu) - 127;
    bits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &bits, sizeof(m));
    return float(e) + (2.0f - m * (1.0f / 3)) * m - 5.0f / 3;
}

// 2^x: the integer part into the exponent, a parabola on the fraction; exact at integer x and
// continuous.
inline float fastExp2(float x)
{
    const float i = std::floor(x);
    const float f = x - i;
    return std::ldexp((f * (1.0f / 3) + 2.0f / 3) * f + 1, int(i));
}

} // namespace mfx::dsp
