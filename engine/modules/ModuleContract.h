#pragma once

// What every built-in module of the effect chain shares: the on/off fade around its processing
// and the two Dry/Wet laws. The modules are plain classes with no common base; they hold these
// small pieces as members.

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace modules
{

// Largest sub-block the unit hands to a module.
constexpr int32_t maxModuleBlock = 64;

// Clamp that sends NaN to the lower bound, so that a bad parameter value cannot leak into the
// signal path.
inline float clampNan(float x, float lo, float hi)
{
    return x > lo ? (x < hi ? x : hi) : lo;
}

// A parameter's value at sample k: values[k * varies].
inline float paramAt(const float* values, int32_t varies, int32_t k)
{
    return values[k * varies];
}

// A parameter's value at the last sample of a block of count samples (count >= 1).
inline float paramLast(const float* values, int32_t varies, int32_t count)
{
    return values[varies != 0 ? count - 1 : 0];
}

// Two-segment law: both gains are 1 at m = 0.5.
inline float twoSegmentWet(float m)
{
    return clampNan(2.0f * m, 0.0f, 1.0f);
}
inline float twoSegmentDry(float m)
{
    return clampNan(2.0f - 2.0f * m, 0.0f, 1.0f);
}

// The click-free on/off frame. A full fade takes 200 samples whatever the rate; the fade value
// steps per sample across block boundaries and survives re-rating and clearing.
class OnOffFade
{
public:
    static constexpr float step = 0.005f;

    float value() const { return fade; }
    void setValue(float v) { fade = v; }

    // Off and fully faded out: the block passes untouched and nothing of the module moves.
    bool idle(bool on) const { return !on && fade == 0.0f; }

    // A fade-in restarts at one step, not at 0.
    void start(bool on)
    {
        if (on && fade == 0.0f)
            fade = step;
    }

    // Whether the block's input has to be kept for the crossfade.
    bool active(bool on) const { return fade < 1.0f || !on; }

    // Crossfades the processed block (in left/right) with the kept input, stepping the fade
    // per sample. Call only when active(on) held before processing.
    void crossfade(float* left, float* right, const float* inLeft, const float* inRight,
                   int32_t count, bool on)
    {
        float f = fade;
        for (int32_t k = 0; k < count; ++k)
        {
            left[k] = (1.0f - f) * inLeft[k] + f * left[k];
            right[k] = (1.0f - f) * inRight[k] + f * right[k];
            if (on)
            {
                f += step;
                if (f >= 1.0f)
                    f = 1.0f;
            }
            else
            {
                f -= step;
                if (f <= 0.0f)
                    f = 0.0f;
            }
        }
        fade = f;
    }

private:
    float fade = 0.0f;
};

// Smoothed linear law: the mix value follows the target by at most 0.0001 per sample.
class SmoothedLinearMix
{
public:
    static constexpr float step = 0.0001f;

    float value() const { return mix; }
    void setValue(float v) { mix = v; }

    // Moves the mix one sample toward clamp(m, 0, 1) and returns it.
    float next(float m)
    {
        const float target = clampNan(m, 0.0f, 1.0f);
        if (mix < target)
            mix += step;
        if (mix > target)
            mix -= step;
        return mix;
    }

    // output = mix * processed + (1 - mix) * input, per sample, into the processed channels;
    // both channels share one mix value.
    void apply(float* left, float* right, const float* inLeft, const float* inRight,
               const float* mValues, int32_t mVaries, int32_t count)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            const float g = next(paramAt(mValues, mVaries, k));
            left[k] = g * left[k] + (1.0f - g) * inLeft[k];
            right[k] = g * right[k] + (1.0f - g) * inRight[k];
        }
    }

private:
    float mix = 0.0f;
};

// Adds and subtracts a tiny offset, which turns denormals into 0 (relies on strict IEEE
// arithmetic, which the build keeps).
inline float flushDenormal(float x)
{
    return (x + 1e-18f) - 1e-18f;
}
inline double flushDenormal(double x)
{
    return (x + 1e-18) - 1e-18;
}

// Below this magnitude a value in recursive state counts as silence. The flush rounds tiny values
// to steps of about 1e-25, and a loop whose gain exceeds one half keeps a single step alive for
// ever; with the floor, a decaying tail ends in exact zeros (300 dB down, far below anything
// audible). A state of several coupled values (a state-variable filter, whose low-pass output
// integrates) is silenced as a whole, once all of them lie below the floor: silencing one alone
// would freeze the others.
constexpr float silenceFloor = 1e-15f;

// A sample on its way into recursive state (a line, a ring, a filter or section state): flushed,
// and 0 when it lies below the silence floor or is not finite (NaN or infinity would otherwise
// circulate for ever).
inline float stateSample(float x)
{
    x = flushDenormal(x);
    const float a = std::fabs(x);
    return a >= silenceFloor && a <= FLT_MAX ? x : 0.0f;
}
inline double stateSample(double x)
{
    x = flushDenormal(x);
    const double a = std::fabs(x);
    return a >= double(silenceFloor) && a <= DBL_MAX ? x : 0.0;
}

// Whether both values of a coupled state lie below the silence floor.
template <typename T> inline bool belowSilence(T a, T b)
{
    return std::fabs(a) < T(silenceFloor) && std::fabs(b) < T(silenceFloor);
}

// The two-segment law against the kept input, the mix read per sample (values[k * varies]);
// left and right hold the processed block and receive the result. A mix that is constantly 1
// leaves the processed block as it is.
inline void mixTwoSegment(float* left, float* right, const float* dryLeft, const float* dryRight,
                          const float* mValues, int32_t mVaries, int32_t count)
{
    if (mVaries == 0 && mValues[0] == 1.0f)
        return;
    for (int32_t k = 0; k < count; ++k)
    {
        const float m = paramAt(mValues, mVaries, k);
        const float wet = twoSegmentWet(m);
        const float dry = twoSegmentDry(m);
        left[k] = wet * left[k] + dry * dryLeft[k];
        right[k] = wet * right[k] + dry * dryRight[k];
    }
}

} // namespace modules
