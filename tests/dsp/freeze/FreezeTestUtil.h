// Helpers shared by the freeze effect tests: flush-to-zero, test signals, a partial finder and
// a slot frozen on a tone.
#pragma once

#include "dsp/framework/piapi/PluginEvent.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "dsp/freeze/fft/RealFft.h"
#include "dsp/freeze/sfreeze/SpectralFreeze.h"
#include "tests/support/FlushToZero.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace freezetest
{

using testsupport::FlushToZero;

// A sung vowel "ah": a pitched harmonic source with vibrato, shaped by three formants.
class SungVowel
{
public:
    // The pitch is f0 (1 + vibDepth sin(2 pi vibRate (t - crest) + pi / 2)): highest at crest.
    SungVowel(double rate, double f0 = 220.0, double vibRate = 5.0, double vibDepth = 0.004,
              double crest = 0.0)
        : rate(rate), f0(f0), vibRate(vibRate), vibDepth(vibDepth), crest(crest)
    {
        for (int h = 1; h * f0 * (1.0 + vibDepth) < 5000.0; ++h)
        {
            const double f = h * f0;
            double a = 0.0;
            for (const auto& fm : formants)
            {
                const double x = (f - fm[0]) / fm[1];
                a += fm[2] / (1.0 + x * x);
            }
            amps.push_back(a / std::sqrt(double(h)));
        }
        double peak = 0.0;
        for (double a : amps)
        {
            peak += a;
        }
        for (double& a : amps)
        {
            a *= 0.5 / peak;
        }
    }

    // Phase of the fundamental in cycles at sample n.
    double phase(double n) const
    {
        const double t = n / rate;
        const double w = 2.0 * M_PI * vibRate;
        return f0 * (t + vibDepth * (std::sin(w * (t - crest)) + std::sin(w * crest)) / w);
    }
    // Mean frequency of harmonic h between two sample positions.
    double harmonicFreq(int h, double n0, double n1) const
    {
        return h * (phase(n1) - phase(n0)) / ((n1 - n0) / rate);
    }
    // Index (from 1) of the loudest harmonic.
    int loudestHarmonic() const
    {
        return int(std::max_element(amps.begin(), amps.end()) - amps.begin()) + 1;
    }

    float sample(int64_t n) const
    {
        const double ph = phase(double(n));
        double v = 0.0;
        for (size_t h = 0; h < amps.size(); ++h)
        {
            v += amps[h] * std::sin(2.0 * M_PI * double(h + 1) * ph);
        }
        return float(v);
    }

private:
    double rate;
    double f0;
    double vibRate;
    double vibDepth;
    double crest;
    std::vector<double> amps;
    // centre Hz, half width Hz, weight
    static constexpr double formants[3][3] = {
        {730.0, 90.0, 1.0}, {1090.0, 110.0, 0.5}, {2440.0, 160.0, 0.25}};
};

struct Partial
{
    double freq = 0.0;
    double level = 0.0; // magnitude of the Hann-windowed DTFT, normalised to a sine amplitude
};

// The strongest partial of x[0 .. 32767]: a coarse peak from a 32768-point transform, then a
// golden-section search on the windowed DTFT magnitude.
inline Partial strongestPartial(const float* x, double rate)
{
    constexpr int n = 32768;
    std::vector<double> w(n);
    double wsum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        w[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / n);
        wsum += w[i];
    }
    std::vector<float> xw(n);
    for (int i = 0; i < n; ++i)
    {
        xw[i] = float(x[i] * w[i]);
    }
    static mfx::dsp::fft::RealFft<15> fft;
    std::vector<float> y(n);
    fft.forward(y.data(), xw.data());
    int best = 1;
    double bestMag = 0.0;
    for (int k = 1; k < n / 2; ++k)
    {
        const double m = double(y[k]) * y[k] + double(y[n / 2 + k]) * y[n / 2 + k];
        if (m > bestMag)
        {
            bestMag = m;
            best = k;
        }
    }
    auto mag = [&](double f)
    {
        const double dw = 2.0 * M_PI * f / rate;
        double re = 0.0;
        double im = 0.0;
        double cr = 1.0;
        double ci = 0.0;
        const double sr = std::cos(dw);
        const double si = std::sin(dw);
        for (int i = 0; i < n; ++i)
        {
            const double v = x[i] * w[i];
            re += v * cr;
            im += v * ci;
            const double t = cr * sr - ci * si;
            ci = cr * si + ci * sr;
            cr = t;
        }
        return std::sqrt(re * re + im * im);
    };
    const double binHz = rate / n;
    double lo = (best - 1) * binHz;
    double hi = (best + 1) * binHz;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = hi - g * (hi - lo);
    double b = lo + g * (hi - lo);
    double ma = mag(a);
    double mb = mag(b);
    while (hi - lo > 0.002)
    {
        if (ma > mb)
        {
            hi = b;
            b = a;
            mb = ma;
            a = hi - g * (hi - lo);
            ma = mag(a);
        }
        else
        {
            lo = a;
            a = b;
            ma = mb;
            b = lo + g * (hi - lo);
            mb = mag(b);
        }
    }
    const double f = 0.5 * (lo + hi);
    return Partial{f, 2.0 * mag(f) / wsum};
}

inline double toDb(double v)
{
    return 20.0 * std::log10(v);
}

// Switches slot `slot` of a reset spectral freeze on and feeds it a tone until it holds it.
inline void freezeSlotOnTone(mfx::pi::sfreeze::SpectralFreeze& fx, int slot)
{
    float in[64];
    float o0[64];
    float o1[64];
    const float* src[2] = {in, in};
    float* dst[2] = {o0, o1};
    const auto on = mfx::piapi::PluginEvent::makeParam(2 * slot, 1.0f);
    const mfx::piapi::PluginEvent* events[1] = {&on};
    for (int b = 0; b < 400; ++b)
    {
        for (int i = 0; i < 64; ++i)
        {
            in[i] = float(0.3 * std::sin(0.05 * (b * 64 + i)));
        }
        mfx::piapi::ProcInfo proc;
        proc.dst = dst;
        proc.src = src;
        proc.nbrSrcChn = 2;
        proc.nbrDstChn = 2;
        proc.nbrSpl = 64;
        proc.events = events;
        proc.nbrEvents = (b == 0) ? 1 : 0;
        fx.process(proc);
    }
}

} // namespace freezetest
