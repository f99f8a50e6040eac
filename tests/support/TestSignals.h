// Test signals and level measures shared by the tests of every layer.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace testsupport
{

// A voice-like tone: a 220 Hz harmonic series of eight partials falling by 1 / h^2.
inline float harmonicVoice(double n, double rate)
{
    double s = 0.0;
    for (int h = 1; h <= 8; ++h)
        s += std::sin(2.0 * M_PI * 220.0 * h * n / rate) / (h * h * 2.0);
    return float(s);
}

// RMS of len samples of v from sample from.
inline double rms(const std::vector<float>& v, size_t from, size_t len)
{
    double e = 0.0;
    for (size_t i = from; i < from + len; ++i)
        e += double(v[i]) * double(v[i]);
    return std::sqrt(e / double(len));
}

} // namespace testsupport
