#pragma once

#include <cmath>

// Conversions between a normalised value in [0, 1] and one of n choices.

// x * (n - 1) rounded half up, in single precision, within [0, n - 1].
inline int quantizeChoiceIndex(float x, int n)
{
    if (n <= 1 || !(x > 0.0f))
        return 0; // also catches NaN, which would otherwise reach an int conversion
    if (x >= 1.0f)
        return n - 1;
    const float last = static_cast<float>(n - 1);
    const float r = std::floor((0.5f / last + x) * last);
    if (r < 0.0f)
        return 0;
    if (r > last)
        return n - 1;
    return static_cast<int>(r);
}

inline float choiceIndexToNormalised(int i, int n)
{
    if (n <= 0)
        return 0.0f;
    if (i >= n - 1)
        return 1.0f;
    if (i <= 0)
        return 0.0f;
    return static_cast<float>(i) / static_cast<float>(n - 1);
}
