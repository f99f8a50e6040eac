#pragma once

// Numbers read from outside (host states, presets, shape files, content updates) are kept only
// when they are finite in the type that stores them; otherwise they take their fallback. A double
// such as 1e39 is finite, yet it becomes infinite once stored in a float.

#include <cmath>
#include <limits>

namespace outside_numbers
{

inline double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// NaN fails the comparison too.
inline float floatOr(double v, float fallback)
{
    return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())
               ? static_cast<float>(v)
               : fallback;
}

} // namespace outside_numbers
