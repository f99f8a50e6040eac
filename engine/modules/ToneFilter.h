#pragma once

#include "engine/modules/ModuleContract.h"

#include <cmath>

namespace modules
{

// What one channel of the tone filter keeps from sample to sample.
struct ToneFilterState
{
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float notch = 0.0f;
};

// The one-knob tone filter in front of the reverb and the Ambrelo: a state-variable filter with
// a soft band limit, whose low-pass and high-pass outputs are blended with the unfiltered input
// by "Color": 0 low-pass only, 0.5 the input unfiltered, 1 high-pass only; the cutoff rises with
// Color (about 350, 1122 and 2330 Hz at 44.1 kHz for 0, 0.5 and 1). The settings are shared by
// both channels, each channel has its own state.
class ToneFilter
{
public:
    static constexpr float drive = 0.05f;
    static constexpr float resonance = 0.2f;
    static constexpr float minCutoff = 41.0f;
    static constexpr float maxCutoff = 10000.0f;

    // The output weights and the coefficients for a Color at a rate.
    void setColor(float color, float rate)
    {
        if (color < 0.5f)
        {
            weightHigh = 0.0f;
            weightFlat = 2.0f * color;
            weightLow = 1.0f - 2.0f * color;
        }
        else if (color == 0.5f)
        {
            weightHigh = 0.0f;
            weightFlat = 1.0f;
            weightLow = 0.0f;
        }
        else
        {
            weightLow = 0.0f;
            weightFlat = 1.0f - 2.0f * (color - 0.5f);
            weightHigh = 1.0f - weightFlat;
        }
        setFilter(color, resonance, rate);
    }

    // The coefficient half of setColor, with a free resonance.
    void setFilter(float colorTerm, float res, float rate)
    {
        const float t = 0.3f * colorTerm + 0.19f;
        requestedCutoff = rate * 0.22f * t * t + 0.2f;
        cutoff = clampNan(requestedCutoff, minCutoff, maxCutoff);
        const float f = cutoff / (2.0f * rate);
        // A polynomial sine of the (capped) angle; 3.141 as the filter has always used.
        const float w = (f < 0.25f ? f : 0.25f) * 3.141f;
        const float w2 = w * w;
        g = 2.0f * w * (1.0f + w2 * (w2 * 0.00761f - 0.16605f));
        const float limit = std::fmin(2.0f, 2.0f / g - g / 2.0f);
        damping = flushDenormal(std::fmin(2.0f * (1.0f - std::pow(res, 0.25f)), limit));
    }

    // Low and high weights both 0: Color exactly 0.5, the input passes unfiltered.
    bool isFlat() const { return weightLow == 0.0f && weightHigh == 0.0f; }

    // One sample through one channel's state.
    float process(ToneFilterState& s, float input) const
    {
        // The filter runs on the input limited to [-1, 1]; NaN enters as silence.
        float x = flushDenormal(input);
        x = x > -1.0f ? (x < 1.0f ? x : 1.0f) : (x <= -1.0f ? -1.0f : 0.0f);
        s.notch = x - damping * s.band;
        s.low = flushDenormal(g * s.band + s.low);
        s.high = s.notch - s.low;
        s.band = flushDenormal(g * s.high + s.band - drive * s.band * s.band * s.band);
        if (belowSilence(s.low, s.band))
            s.low = s.band = 0.0f;
        return flushDenormal(s.low * weightLow + s.high * weightHigh + input * weightFlat);
    }

    float cutoff = minCutoff;
    float requestedCutoff = 0.0f;
    float g = 0.0f;
    float damping = 0.0f;
    float weightHigh = 0.0f;
    float weightFlat = 1.0f;
    float weightLow = 0.0f;
};

} // namespace modules
