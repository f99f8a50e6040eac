// The frequency response of a linear effect, from its impulse response: the impulse through the
// effect's interface in blocks, then the response's spectrum at any frequency.
#pragma once

#include "tests/support/EffectRunner.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace testsupport
{

// The effect's output for a unit impulse on every input channel, len samples in blocks of blk;
// one signal per output channel.
inline std::vector<Signal> impulseResponse(EffectRunner& run, int nbrChn, size_t len, int blk = 64)
{
    Signal imp(len, 0.0f);
    imp[0] = 1.0f;
    return run.run(imp, nbrChn, nbrChn, blk);
}

// Magnitude of h's transform at hz (h decayed within its length).
inline double responseAt(const Signal& h, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    std::complex<double> acc = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        acc += double(h[n]) * std::polar(1.0, -w * double(n));
    return std::abs(acc);
}

inline double responseDb(const Signal& h, double hz, double rate)
{
    return 20.0 * std::log10(std::max(responseAt(h, hz, rate), 1e-20));
}

// The frequency of the largest magnitude in [lo, hi], on a logarithmic grid of `perOctave` points
// per octave.
inline double responsePeak(const Signal& h, double rate, double lo, double hi, int perOctave = 96)
{
    double best = -1.0, bestHz = lo;
    for (double hz = lo; hz <= hi; hz *= std::exp2(1.0 / perOctave))
    {
        const double m = responseAt(h, hz, rate);
        if (m > best)
        {
            best = m;
            bestHz = hz;
        }
    }
    return bestHz;
}

} // namespace testsupport
