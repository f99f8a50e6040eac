#pragma once

// Helpers of the pitched modulators' tests: constant parameter blocks and frequency measures.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pitchedtest
{

// A constant parameter block, as a generator that does not move delivers it.
struct Const
{
    explicit Const(float v = 0.0f) { set(v); }
    void set(float v) { std::fill(std::begin(values), std::end(values), v); }
    float values[64];
};

// The normalised value that selects choice i of n.
inline float choice(int i, int n)
{
    return float(i) / float(n - 1);
}

// Frequency from the rising zero crossings (linearly interpolated) of x from sample from on.
inline double risingFrequency(const std::vector<float>& x, size_t from, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = double(i - 1) + double(x[i - 1]) / double(x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    return crossings > 1 ? double(crossings - 1) * rate / (last - first) : 0.0;
}

inline double cents(double f, double ref)
{
    return 1200.0 * std::log2(f / ref);
}

inline float peak(const std::vector<float>& x, size_t from)
{
    float p = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

} // namespace pitchedtest
