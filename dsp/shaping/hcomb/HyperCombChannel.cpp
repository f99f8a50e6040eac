/*
 * Implements one channel of the comb around a power-of-two ring buffer. Each sample reads four
 * taps, weights them, and passes the sum through loop(), which filters and limits it, adds the
 * input and writes the result back. Steady blocks use weights prepared by setDelay(); gliding ones
 * recompute them per sample.
 */
#include "dsp/shaping/hcomb/HyperCombChannel.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace mfx::pi::hcomb
{

namespace
{

// ceil(v) with one round-to-nearest-even conversion.
inline int ceilFast(float v)
{
    // 2.3 gives -5.1, rounded to -5, shifted to -3, hence 3. A whole 3 gives -6.5, which ties to
    // the even -6 and stays 3.
    return -(_mm_cvtss_si32(_mm_set_ss(-0.5f - 2 * v)) >> 1);
}

} // namespace

std::array<float, 4> lagrange3Coefs(float x)
{
    const float a = x * (1.0f / 6) * (x - 1);
    const float b = (x + 1) * 0.5f * (x - 2);
    return {-a * (x - 2), (x - 1) * b, -b * x, a * (x + 1)};
}

HyperCombChannel::HyperCombChannel()
{
    setLimiter(0.001f, 1, 1);
    updateBuffer();
    setDelay();
}

void HyperCombChannel::setSampleFreq(float r)
{
    rate = r;
    updateBuffer();
}

void HyperCombChannel::setMinFreq(float f)
{
    minFreq = f;
    updateBuffer();
}

void HyperCombChannel::setLimiter(float time, float level, float threshold)
{
    limCoef = std::min(1.0f, 1 / (rate * time + 0.501f));
    limLevel = level;
    limThreshold = threshold;
}

void HyperCombChannel::updateBuffer()
{
    // Room for one period of the lowest frequency, the interpolation's taps around it.
    const int n = 2 + int(std::ceil(rate / minFreq));
    int len = 1;
    // At 44100 Hz and 20 Hz, n is 2207 and the line gets 8192 samples. The power of two lets the
    // mask wrap indices, negative ones included. setDelay() must follow, as the mask bounds the
    // delay.
    while (len < 2 * n)
        len *= 2;
    line.assign(size_t(len), 0.0f);
    mask = len - 1;
    writePos = 0;
}

void HyperCombChannel::setDelay()
{
    // The first tap lies one sample beyond the read point, hence the + 1: at 44100 Hz and 441 Hz
    // the delay is 101, the weights are 0, 1, 0, 0, and the second tap reads exactly 100 samples
    // back.
    delay = std::min(rate / freq + 1, float(mask - 3));
    intDelay = ceilFast(delay);
    lagrange = lagrange3Coefs(float(intDelay) - delay);
    for (int k = 0; k < 4; ++k)
        scaled[size_t(k)] = lagrange[size_t(k)] * combGain;
}

void HyperCombChannel::clearBuffers()
{
    std::fill(line.begin(), line.end(), 0.0f);
    writePos = 0;
    loopBiquad.clearBuffers();
    opX1 = opY1 = 0;
    power = 0;
}

float HyperCombChannel::loop(float r, float x)
{
    float y;
    loopBiquad.processBlock(&y, &r, 1);
    float c = opB0 * y + opB1 * opX1 - opA1 * opY1;
    opX1 = y;
    // Stored before limiting, so the limiter's gain stays out of the one-pole's history.
    opY1 = c;
    power += (c * c - power) * limCoef;
    if (power > limThreshold)
        c *= limLevel / std::sqrt(power);
    const float out = c + x;
    line[size_t(writePos)] = out;
    writePos = (writePos + 1) & mask;
    return out;
}

void HyperCombChannel::processBlock(float dst[], const float src[], int n)
{
    for (int i = 0; i < n; ++i)
    {
        const int base = writePos - intDelay;
        float r = 0;
        for (int k = 0; k < 4; ++k)
            r += scaled[size_t(k)] * line[size_t((base + k) & mask)];
        dst[i] = loop(r, src[i]);
    }
}

float HyperCombChannel::processSampleMod(CombRamp& ramp, float x)
{
    const float d = std::min(ramp.delay, float(mask - 3));
    const int di = ceilFast(d);
    const std::array<float, 4> l = lagrange3Coefs(float(di) - d);
    const int base = writePos - di;
    float r = 0;
    for (int k = 0; k < 4; ++k)
        r += l[size_t(k)] * line[size_t((base + k) & mask)];
    r *= ramp.gain;
    ramp.gain += ramp.gainStep;
    ramp.delay += ramp.delayStep;
    return loop(r, x);
}

} // namespace mfx::pi::hcomb
