// Measures of single tones in a test signal: the complex amplitude of a given frequency, the
// strongest frequency of a range and the envelope of a signal. Double precision throughout.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace testsupport
{

// Amplitude and phase (of a cosine) at hz over len samples of x from `from`, Hann-windowed, so
// that a tone at hz of amplitude a gives |result| = a and other tones leak little.
inline std::complex<double> toneAt(const std::vector<float>& x, size_t from, size_t len, double hz,
                                   double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    std::complex<double> acc = 0.0;
    double wsum = 0.0;
    for (size_t i = 0; i < len; ++i)
    {
        const double win = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double(i) + 0.5) / double(len));
        const double n = double(from + i);
        acc += win * double(x[from + i]) * std::complex<double>(std::cos(w * n), -std::sin(w * n));
        wsum += win;
    }
    return acc * (2.0 / wsum);
}

inline double toneLevel(const std::vector<float>& x, size_t from, size_t len, double hz,
                        double rate)
{
    return std::abs(toneAt(x, from, len, hz, rate));
}

// The frequency of the strongest component in [lo, hi], scanned in steps of `step` Hz and refined
// by a parabola through the best three.
inline double peakFrequency(const std::vector<float>& x, size_t from, size_t len, double rate,
                            double lo, double hi, double step)
{
    double best = -1.0;
    double bestHz = lo;
    for (double hz = lo; hz <= hi; hz += step)
    {
        const double m = toneLevel(x, from, len, hz, rate);
        if (m > best)
        {
            best = m;
            bestHz = hz;
        }
    }
    const double a = toneLevel(x, from, len, bestHz - step, rate);
    const double c = toneLevel(x, from, len, bestHz + step, rate);
    const double d = a - 2.0 * best + c;
    return d < 0.0 ? bestHz + 0.5 * step * (a - c) / d : bestHz;
}

// The mean of x over len samples from `from`, Hann-weighted so that a tone within leaks little
// into it: a DC that stands, or sways slower than a few hertz.
inline double dcMean(const std::vector<float>& x, size_t from, size_t len)
{
    double acc = 0.0, wsum = 0.0;
    for (size_t i = 0; i < len; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double(i) + 0.5) / double(len));
        acc += w * double(x[from + i]);
        wsum += w;
    }
    return acc / wsum;
}

// The largest |dcMean| over windows of win samples, one every step from `from` to the end of x:
// a DC that stands or sways anywhere in that stretch.
inline double largestDcMean(const std::vector<float>& x, size_t from, size_t win, size_t step)
{
    double worst = 0.0;
    for (size_t at = from; at + win <= x.size(); at += step)
        worst = std::max(worst, std::fabs(dcMean(x, at, win)));
    return worst;
}

// The level of two tones of amplitudes a and b at hz that stand half a sample apart: what a dry
// and a wet part that meet in time (within half a sample) give at least when summed.
inline double halfSampleApart(double a, double b, double hz, double rate)
{
    return std::sqrt(a * a + b * b + 2 * a * b * std::cos(M_PI * hz / rate));
}

// RMS of consecutive windows of `win` samples from `from` on: a coarse envelope.
inline std::vector<double> envelope(const std::vector<float>& x, size_t from, size_t win)
{
    std::vector<double> env;
    for (size_t p = from; p + win <= x.size(); p += win)
    {
        double e = 0.0;
        for (size_t i = p; i < p + win; ++i)
            e += double(x[i]) * double(x[i]);
        env.push_back(std::sqrt(e / double(win)));
    }
    return env;
}

} // namespace testsupport
