#pragma once

#include <cmath>
#include <cstdint>

// 32:32 fixed point: signed 64-bit, upper 32 bits the (signed) integer part, lower 32 bits the
// fraction in units of 2^-32.
namespace mfx::dsp::dly
{

using Fix32 = std::int64_t;

constexpr Fix32 fixOne = Fix32(1) << 32;

inline Fix32 fixFromInt(int i)
{
    return Fix32(std::uint64_t(std::int64_t(i)) << 32);
}

inline Fix32 fixFromDouble(double d)
{
    const double f = std::floor(d);
    const auto frac = std::uint32_t((d - f) * 4294967296.0);
    return Fix32(std::uint64_t(std::int64_t(f)) << 32) + Fix32(frac);
}

inline int fixIntPart(Fix32 x)
{
    return int(x >> 32);
}

inline double fixToDouble(Fix32 x)
{
    return double(fixIntPart(x)) + double(std::uint32_t(x)) * (1.0 / 4294967296.0);
}

inline std::uint32_t fixFracPart(Fix32 x)
{
    return std::uint32_t(x);
}

inline float fixFracFloat(Fix32 x)
{
    return float(std::uint32_t(x)) * (1.0f / 4294967296.0f);
}

// Keeps the fraction and ANDs the integer part with a power-of-two mask.
inline Fix32 fixMaskInt(Fix32 x, int mask)
{
    return Fix32(std::uint64_t(std::int64_t(fixIntPart(x) & mask)) << 32) + Fix32(fixFracPart(x));
}

} // namespace mfx::dsp::dly
