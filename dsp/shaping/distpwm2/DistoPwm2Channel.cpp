/*
 * Holds the building blocks of the divider: placing a crossing between samples, drawing a pulse
 * and gliding a level. The fraction of a crossing becomes a generator's phase, and each tick draws
 * the waveform at that phase, then moves it on by one sample until it reaches idle. Levels work
 * per block instead: aim picks a slope, advance follows it and leaves the two end values between
 * which the caller interpolates.
 */
#include "dsp/shaping/distpwm2/DistoPwm2Channel.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::distpwm2
{

namespace
{

// The quintic smoothstep.
float smooth(float t)
{
    // Runs from 0 to 1 with flat ends, through 0.5 at t = 0.5.
    return t * t * t * (t * (6 * t - 15) + 10);
}

} // namespace

float PwmCrossing::fraction(float cur, float prev, float level)
{
    const float d = cur - prev;
    // No rise since the previous sample: the crossing lies at it or before.
    if (!(d > 0))
        return 0.99999f;
    // The clamp matters when the threshold has moved between blocks and prev already lies beyond
    // it.
    return std::clamp((cur - level) / d, 0.0f, 0.99999f);
}

float DistoPwm2PulseGen::tick()
{
    const float a = amp;
    const float ph = phase;
    float v = 0;
    switch (waveform)
    {
    case Waveform_RECT:
    {
        const float r = ph - halfPeriod;
        if (ph < 1)
            v = a * (2 * ph - 1); // the rising edge, placed within the sample
        else if (r < 0)
            v = a;
        else if (r <= 1)
        {
            // r is how far the end lies back within this sample: 0.25 gives half of a.
            v = a * (1 - 2 * r);
            phase = idle;
        }
        else
            v = -a;
        break;
    }
    case Waveform_RAMP:
    {
        // Counts half-periods, so the rise from -a to a takes two of them.
        const float u = ph * invHalfPeriod;
        if (u < 2)
            v = -a + a * u;
        else if (ph - halfPeriod <= 1)
        {
            v = a;
            phase = idle;
        }
        else
            v = -a;
        break;
    }
    case Waveform_CYCLE:
    {
        // Three joined pieces: 0 to a, a to -a, then -a back to 0.
        const float u = ph * invHalfPeriod;
        if (u < 0.5f)
            v = a * smooth(2 * u);
        else if (u < 1.5f)
            v = a * (2 * smooth(1.5f - u) - 1);
        else if (u < 2)
            v = a * (smooth(2 * u - 3) - 1);
        else
        {
            v = 0;
            phase = idle;
        }
        break;
    }
    case Waveform_SINE:
    {
        const float o = ph * invHalfPeriod;
        const float e = a * std::max(0.0f, 1 - 0.02f * o);
        if (e <= 0)
            break; // 25 periods: done
        float s;
        if (o < 0.5f)
            s = smooth(2 * o);
        else
        {
            const float w = o - 0.5f;
            const float fl = std::floor(w);
            const float m = w - 2 * std::floor(w * 0.5f);
            // Folds w into a triangle between 1 and 0, which smooth rounds: o = 1 gives b = 0.5
            // and s = 0, o = 1.5 gives b = 0 and s = -1.
            const float b = (int64_t(fl) % 2 == 0) ? 1 - m : m - 1;
            s = 2 * smooth(b) - 1;
        }
        v = s * e;
        break;
    }
    case Waveform_SAW:
    {
        // Counted in whole periods, so the envelope below reaches zero after 25.
        const float t = ph * 0.5f * invHalfPeriod;
        const float e = a * std::max(0.0f, 1 - 0.04f * t);
        if (e > 0)
            v = (2 * (t - std::floor(t)) - 1) * e;
        break;
    }
    default:
        break;
    }
    if (phase < idle)
        phase += 1;
    return v;
}

DistoPwm2Channel::DistoPwm2Channel()
{
    for (auto& f : follower)
    {
        f.setSampleFreq(44100);
        f.setTimes(0.0001f, 0.1f);
    }
}

void DistoPwm2GeneratorState::aim(double level)
{
    const double s = (level - pos) * glideFactor;
    // Has to be read before target is overwritten.
    const bool running = pos != target;
    const bool sameWay = (s > 0) == (step > 0);
    target = level;
    // Going from 0 to 1, a change to 0.6 at 0.5 keeps the step of 1/4410 and arrives in about 441
    // samples.
    if (!running || !sameWay || std::fabs(s) > std::fabs(step))
        step = s;
}

void DistoPwm2GeneratorState::advance(int n, bool changed)
{
    levelPrev = levelCur;
    if (pos != target)
    {
        pos += step * n;
        // Landing exactly on the target is what ends the glide, since pos != target means running.
        if ((step >= 0 && pos >= target) || (step < 0 && pos <= target))
            pos = target;
    }
    levelCur = float(pos);
    // levelPrev keeps the generator active for the block in which it fades to zero.
    active = levelPrev != 0 || changed || levelCur != 0;
}

void DistoPwm2GeneratorState::jump(double level)
{
    pos = target = level;
    step = 0;
    levelPrev = levelCur = float(level);
}

} // namespace mfx::pi::distpwm2
