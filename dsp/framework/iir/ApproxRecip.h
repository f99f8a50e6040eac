#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Reciprocal estimates with the precision of the processor's reciprocal instruction (about 12
// bits) and of that estimate after one Newton step (about 23 bits), computed in plain float
// arithmetic so that every processor gives the same bits.
namespace mfx::dsp::iir
{

// About 12 bits. d must be finite and non-zero.
inline float approxRecip(float d)
{
    const float a = std::fabs(d);
    std::uint32_t bits;
    std::memcpy(&bits, &a, sizeof(bits));
    bits = 0x7EF311C7u - bits; // first guess, within about 12 %
    float r;
    std::memcpy(&r, &bits, sizeof(r));
    r = r * (2.0f - a * r);
    r = r * (2.0f - a * r);
    return std::copysign(r, d);
}

// The estimate refined by one Newton step: r' = r (2 - r d).
inline float approxRecipRefined(float d)
{
    const float r = approxRecip(d);
    return r * (2.0f - r * d);
}

} // namespace mfx::dsp::iir
