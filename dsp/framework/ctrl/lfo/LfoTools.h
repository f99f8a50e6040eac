#pragma once

#include "dsp/framework/FastApprox.h"

#include <cmath>
#include <cstdint>

namespace mfx::dsp::ctrl::lfo
{

// Minimal-standard Lehmer generator: state * 48271 mod (2^31 - 1), state 1 .. 2^31 - 2.
inline std::int32_t nextRandom(std::int32_t& state)
{
    state = std::int32_t((std::int64_t(state) * 48271) % 2147483647);
    return state;
}

// Parabolic approximation of sin(2 pi p) for p in [0, 1), single precision.
inline float parabolicSine(float p)
{
    float b = 0.5f - p;
    b = 8 * b - 16 * b * std::fabs(b);
    return b + 0.224008f * (b * std::fabs(b) - b);
}

// Phase in [0, 1) advanced by 1 / (fs period) per sample.
struct PhaseGen
{
    double phase = 0;
    double step = 1.0 / 44100;
    double sampleFreq = 44100;
    double period = 1;

    void setSampleFreq(double fs)
    {
        sampleFreq = fs;
        update();
    }
    void setPeriod(double seconds)
    {
        period = seconds;
        update();
    }
    void update() { step = 1.0 / (sampleFreq * period); }
    void tick(int nbrSpl)
    {
        phase += double(nbrSpl) * step;
        if (phase >= 1)
            phase -= std::floor(phase);
    }
};

// Breaks the phase at an adjustable point: [0, a) is played in the first half of the cycle and
// the rest in the second half.
struct PhaseDist
{
    double breakPt = 0.5;
    double offset = 0;
    double slope1 = 1;
    double slope2 = 1;
    double addend = 0;
    bool active = false;

    void setAmount(double a)
    {
        if (a > 0.49995 && a < 0.50005)
        {
            active = false;
            return;
        }
        active = true;
        if (a < 0.0001)
        {
            breakPt = 0;
            slope1 = 1;
            addend = 1;
            slope2 = 0.5;
        }
        else if (a > 0.9999)
        {
            breakPt = 1;
            slope1 = 0.5;
            addend = 0;
            slope2 = 1;
        }
        else
        {
            breakPt = a;
            slope1 = 1 / (2 * a);
            addend = 1 - 2 * a;
            slope2 = 1 / (2 * (1 - a));
        }
    }

    double apply(double p) const
    {
        if (!active)
            return p;
        p -= offset;
        if (p < 0)
            p += 1;
        p = (p < breakPt) ? p * slope1 : (p + addend) * slope2;
        p += offset;
        if (p >= 1)
            p -= 1;
        return p;
    }
};

} // namespace mfx::dsp::ctrl::lfo
