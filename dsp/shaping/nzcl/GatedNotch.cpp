#include "dsp/shaping/nzcl/GatedNotch.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mfx::pi::nzcl
{

namespace
{

// Smallest normal float: envelopes below it read as silence.
constexpr float minNormal = 1.17549435e-38f;

} // namespace

void GatedNotch::reset(float rate, int maxBlock, float* workBuf)
{
    sampleFreq = rate;
    invSampleFreq = 1 / rate;
    maxBlockLen = maxBlock;
    work = workBuf;
    follower.setSampleFreq(rate);
    bandPass.clearBuffers();
    follower.clearBuffers();
    dirty = true;
}

void GatedNotch::setFreq(float hz, float selectivity)
{
    freq = hz;
    sel = selectivity;
    dirty = true;
}

void GatedNotch::design()
{
    // Kept below Nyquist: a notch set above it at a low rate sits at the top of the band.
    const float w = std::clamp(freq * invSampleFreq, 1e-5f, 0.49f);
    const float k = dsp::fastCot(w);
    // The bandwidth widens toward the top, where the bilinear transform narrows it.
    const float q = 1 / ((1 - 1.875f * w * w) * sel);
    // Band-pass q s / (s^2 + q s + 1), unity at its centre.
    const float k2 = k * k;
    const float invN = 1 / (k2 + q * k + 1);
    bandPass.b0 = q * k * invN;
    bandPass.b1 = 0;
    bandPass.b2 = -q * k * invN;
    bandPass.a1 = 2 * (1 - k2) * invN;
    bandPass.a2 = (k2 - q * k + 1) * invN;
    // The follower reacts within about the band's own ringing time.
    const float bw = (std::sqrt(4 * sel * sel + 1) - 1) * freq * (1 / sel) * 0.5f;
    const float t = 2.546479f / bw;
    follower.setTimes(std::max(minAttack, t), std::max(minRelease, t));
    dirty = false;
}

float GatedNotch::depthAt(float e, float level)
{
    const float rms = (e < minNormal) ? 0.0f : std::sqrt(e);
    return std::max(0.0f, (level / std::max(rms, level) * rangeFactor - 1) / (rangeFactor - 1));
}

void GatedNotch::process(float dst[], const float src[], int n)
{
    if (dirty)
        design();
    if (threshold < minThreshold)
    {
        if (dst != src)
            std::memcpy(dst, src, sizeof(float) * size_t(n));
        return;
    }
    bandPass.processBlock(work, src, n);
    for (int pos = 0; pos < n; pos += chunkLen)
    {
        const int m = std::min(chunkLen, n - pos);
        const float* bp = work + pos;
        float ms = 0;
        for (int j = 0; j < m; ++j)
            ms += bp[j] * bp[j];
        ms /= float(m);
        const float e0 = follower.state;
        const float e1 = follower.processConst(ms, m);
        const float g0 = depthAt(e0, threshold);
        const float g1 = depthAt(e1, threshold);
        const float step = (g1 - g0) / float(m);
        for (int j = 0; j < m; ++j)
            dst[pos + j] = src[pos + j] - (g0 + float(j) * step) * bp[j];
    }
}

void GatedNotch::clearBuffers()
{
    bandPass.clearBuffers();
    follower.clearBuffers();
}

} // namespace mfx::pi::nzcl
