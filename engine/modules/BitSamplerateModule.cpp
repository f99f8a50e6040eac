/*
 * Degrades the signal in place, one chunk at a time: after the fade check and the dry copy, each
 * channel is waveshaped, quantized, held and scaled, then mixed with the dry signal. The left
 * channel must run before the right, since both use the same hold counter and held value. That
 * pair persists between chunks, so a hold may span several of them.
 */
#include "engine/modules/BitSamplerateModule.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double minimumRate = 2000.0;
constexpr double fallbackRate = 44100.0;

// NaN passes: the shapes keep no state, and the hold stores nothing that is not finite.
inline float clampUnit(float y)
{
    return y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);
}

// Returns raw curve values, which can leave [-1, 1]: shape 16 turns 2.0 into 7.0. The clamp is
// applied by waveshape.
float shapeSample(float x, int32_t shape)
{
    switch (shape)
    {
    case 1:
        return 2.0f * x * std::sin(2.0f * 3.141592f * x);
    case 2:
    {
        const float s = std::sin(3.1415892f * x);
        return 2.0f * s * s * s;
    }
    case 3:
        return 0.8f * std::sin(std::exp(10.0f * x));
    case 4:
        // The whole exponent keeps the power defined when x + 1.095 is negative.
        return std::cos(std::pow(x + 1.095f, 5.0f));
    case 5:
        return std::sin(2.0f * x * std::cos(x * x * x));
    case 6:
        return std::cos(std::sin(40.0f * x));
    case 7:
        // The positive second argument limits the angle to a quarter turn either way, so the
        // output stays within about 0.94.
        return 0.6f * std::atan2(x, 0.02f);
    case 8:
    {
        const float t = 10.0f * x;
        // The added 0.01 keeps the quotient finite at zero: x = 0 gives ln(100) / 3, about 1.54,
        // which is then clamped to 1.
        return std::log(1.0f / (t * t + 0.01f)) / 3.0f;
    }
    case 9:
        return 2.0f * std::sin(x * std::sin(100.0f * x) + 2.0f * x * x);
    case 10:
        return std::sqrt(std::fabs(std::sin(2.0f * float(M_PI) * x)));
    case 11:
        return std::cos(std::sin(100.0f * x));
    case 12:
        return x > 0.0f ? std::sin(std::sqrt(x)) : -std::sin(std::sqrt(-x));
    case 13:
        return x >= 0.0f ? x - 0.1f : x + 0.1f;
    case 14:
        // Each branch hands the root a non-negative argument, and every round ends in a sine, so
        // the result below peaks at 0.25.
        for (int i = 0; i < 5; ++i)
            x = x > 0.0f ? std::sin(std::sqrt(8.0f * x)) : -std::sin(std::sqrt(-2.0002f * x));
        return clampUnit(x) * 0.25f;
    case 15:
    {
        const float u = x >= 0.0f ? x - 0.1f : x + 0.1f;
        const float u2 = u * u;
        return u * std::sin(200.0f * u2) + 2.0f * u2 * u + 0.1f * std::sin(100.0f * u2 * u2);
    }
    case 16:
        return 2.0f * (x * x - 0.5f);
    default:
        return x;
    }
}
} // namespace

BitSamplerateModule::BitSamplerateModule(double sampleRate) : rate(sampleRate) {}

void BitSamplerateModule::setSampleRate(double r)
{
    rate = r < minimumRate ? fallbackRate : r;
}

void BitSamplerateModule::waveshape(float* buffer, int32_t shape, int32_t count)
{
    // Shape 0 leaves here, so its samples are not clamped either.
    if (shape < 1 || shape > shapeCount)
        return;
    for (int32_t k = 0; k < count; ++k)
        buffer[k] = clampUnit(shapeSample(buffer[k], shape));
}

// Bit 0 gives about 0.54 levels, 0.5 about 137 and 1 about 35120.
float BitSamplerateModule::quantizerLevels(float bit)
{
    return std::exp2(16.0f * bit + 0.1f) / 2.0f;
}

int32_t BitSamplerateModule::holdLength(double r, float sample)
{
    // At 44100 Hz, Sample 0 divides by 70 and gives n = 630; Sample 0.5 divides by 2109.25 and
    // gives n = 20.
    const float divisor = sample * sample * sample * 16314.0f + 70.0f;
    const double n = std::trunc(r / double(divisor));
    // Only a Sample far outside [0, 1] comes near the ends of the int range.
    return n > -2.0e9 ? (n < 2.0e9 ? int32_t(n) : 2000000000) : -2000000000;
}

void BitSamplerateModule::process(float* left, float* right, float bit, float sample, int32_t shape,
                                  const float* level, int32_t levelVaries, const float* dryWet,
                                  int32_t dryWetVaries, bool on, int32_t count)
{
    for (int32_t done = 0; done < count; done += modules::maxModuleBlock)
    {
        const int32_t n = std::min(count - done, modules::maxModuleBlock);
        processChunk(left + done, right + done, bit, sample, shape, level + done * levelVaries,
                     levelVaries, dryWet + done * dryWetVaries, dryWetVaries, on, n);
    }
}

void BitSamplerateModule::reduceChannel(float* buffer, float bit, float sample, int32_t shape,
                                        const float* level, int32_t levelVaries, int32_t count)
{
    waveshape(buffer, shape, count);
    // Bit at 1 or above bypasses the quantizer, as Sample does for the hold below.
    if (bit < 1.0f)
    {
        const float levels = quantizerLevels(bit);
        const float step = 1.0f / levels;
        const float offset = 0.5f / levels;
        // floor() stays in float: the steps are whole numbers already, and a huge or NaN sample
        // never meets an int conversion.
        for (int32_t k = 0; k < count; ++k)
        {
            // Negative samples mirror the positive ones, and zero matches neither branch and stays
            // zero. At Bit 0.5, x = 0.5 scales to about 68.6, floors to 68 and comes out near
            // 0.492.
            const float x = buffer[k];
            if (x > 0.0f)
                buffer[k] = std::floor(x * levels + offset) * step - offset;
            else if (x < 0.0f)
                buffer[k] = -(std::floor(offset - x * levels) * step - offset);
        }
    }
    if (sample < 1.0f)
    {
        const int32_t n = holdLength(rate, sample);
        for (int32_t k = 0; k < count; ++k)
        {
            // The test sees the count before the increment. With n = 20, counts 0 to 20 repeat the
            // held value and count 21 takes a new one, a period of 22 samples.
            const int32_t c = holdCounter++;
            if (c > n)
            {
                heldValue = modules::stateSample(buffer[k]);
                holdCounter = 0;
            }
            buffer[k] = heldValue;
        }
    }
    // The gain follows the hold, so a moving Level is still heard on every sample of a held value.
    for (int32_t k = 0; k < count; ++k)
        buffer[k] *= modules::paramAt(level, levelVaries, k);
}

void BitSamplerateModule::processChunk(float* left, float* right, float bit, float sample,
                                       int32_t shape, const float* level, int32_t levelVaries,
                                       const float* dryWet, int32_t dryWetVaries, bool on,
                                       int32_t count)
{
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    std::copy(left, left + count, dryLeft);
    std::copy(right, right + count, dryRight);

    shape = std::max(0, std::min(shape, shapeCount));
    // The right channel continues the hold count that the left one left behind.
    reduceChannel(left, bit, sample, shape, level, levelVaries, count);
    reduceChannel(right, bit, sample, shape, level, levelVaries, count);

    modules::mixTwoSegment(left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);
    if (fading)
        fade.crossfade(left, right, dryLeft, dryRight, count, on);
}
