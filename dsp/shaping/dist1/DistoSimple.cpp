/*
 * Overdrives the signal block by block: each channel is high-passed, offset by its own envelope
 * times the bias, amplified, shaped at four times the rate, brought back down and freed of DC.
 * resetDsp sizes the buffers and sets the coefficients, so it must come before render, whose
 * blocks must fit the length given there. When the flag is set, render glides gain and bias from
 * the last block's end values to the new ones. The oversampled buffer is shared, so one channel is
 * finished before the next starts.
 */
#include "dsp/shaping/dist1/DistoSimple.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/HalfBandSets.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist1
{

namespace
{

constexpr float dcFreq = 5; // Hz, the DC blocker after the shaping

constexpr float envFreq = 500; // Hz, the envelope's low-pass

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
int roundUp4(int n)
{
    return (n + 3) & ~3;
}

// dst[i] *= a linear glide from g0 to g1 over n samples.
void scaleRamped(float buf[], int n, float g0, float g1)
{
    // The last sample stops one step short of g1, where the next block starts: 1 to 2 over 4
    // samples gives 1, 1.25, 1.5, 1.75.
    const float step = (g1 - g0) / float(n);
    for (int i = 0; i < n; ++i)
        buf[i] *= g0 + step * float(i);
}

} // namespace

DistoSimple::DistoSimple(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramGain, 1);
    setDefaultNat(paramHpf, 30);
    setDefaultNat(paramBias, 0.3);
    for (int p : {paramGain, paramHpf, paramBias})
    {
        observe(p, flag);
        setRampTime(p, 0.01);
    }
}

void DistoSimple::shapeBlock(float buf[], int n)
{
    for (int i = 0; i < n; ++i)
    {
        // The offset moves the working point off centre, which makes the clipping asymmetric. Both
        // curves have slope 1 at c = 0 and slope 0 at their clamp limit, so they join and saturate
        // without a corner. At c = -0.125, y is -0.125 + 0.0625 = -0.0625 and the output -0.0875.
        const float c = std::clamp(buf[i] + 0.025f, -0.125f, 0.125f);
        float y;
        if (c < 0)
            y = c + 4 * c * c;
        else
        {
            const float c2 = c * c;
            const float c4 = c2 * c2;
            y = c - 1864135.1f * c4 * c4 * c;
        }
        buf[i] = y - 0.025f;
    }
}

void DistoSimple::designInputHpf()
{
    // The cap keeps the ratio under 0.5, where the cotangent reaches 0 and the filter would pass
    // nothing.
    const float k = dsp::fastCot(std::min(hpfFreq * invFs, 0.49f));
    const float inv = 1 / (k + 1);
    for (auto& c : chn)
    {
        c.hpfB0 = k * inv;
        c.hpfB1 = -k * inv;
        c.hpfA1 = (1 - k) * inv;
    }
}

int DistoSimple::resetDsp(int maxBlockLen)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    const dsp::iir::Ovrspl4xCoefs& hb = dsp::iir::ovrspl4xCoefsDisto();
    // Second-order Butterworth low-pass of the envelope.
    const float k = dsp::fastCot(envFreq * invFs);
    const float d = 1 / (k * k + 1.4142135f * k + 1);
    const int len = roundUp4(maxBlockLen);
    for (auto& c : chn)
    {
        c.upspl->setCoefs(hb.stage42.data(), hb.stage21.data());
        c.dwspl->setCoefs(hb.stage42.data(), hb.stage21.data());
        c.envLpf.b0 = d;
        c.envLpf.b1 = 2 * d;
        c.envLpf.b2 = d;
        c.envLpf.a1 = 2 * (1 - k * k) * d;
        c.envLpf.a2 = (k * k - 1.4142135f * k + 1) * d;
        c.work.assign(size_t(len), 0.0f);
        c.env.assign(size_t(len), 0.0f);
        c.dcBlocker.setFreq(dcFreq);
        c.dcBlocker.setSampleFreq(sampleFreq);
    }
    ovrspl.assign(size_t(len) * 4, 0.0f);
    flag.set();
    updateParams(true);
    // updateParams skips the design while the cutoff is unchanged, but a new sample rate needs new
    // coefficients even then.
    designInputHpf();
    clearBuffers();
    outputDelay = dsp::iir::ovrspl4xDelay(hb, sampleFreq);
    return int(std::lround(outputDelay));
}

void DistoSimple::updateParams(bool force)
{
    // The values are read by render, which glides from the stored ones; only the high-pass is
    // redesigned here, when its frequency moved.
    if (!force && !flag.isSet())
        return;
    // The flag is left set here; render clears it once it has seen that its glide targets must be
    // read.
    const float f = float(nat(paramHpf));
    if (f != hpfFreq)
    {
        hpfFreq = f;
        designInputHpf();
    }
}

void DistoSimple::clearBuffers()
{
    for (auto& c : chn)
    {
        c.hpfX1 = c.hpfY1 = 0;
        c.envLpf.clearBuffers();
        c.upspl->clearBuffers();
        c.dwspl->clearBuffers();
        c.dcBlocker.clearBuffers();
    }
    // No glide from the values before the clear.
    gain = float(nat(paramGain));
    bias = 2 * float(nat(paramBias));
}

void DistoSimple::render(const EffectBlock& b)
{
    const int n = b.nbrSpl;
    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    // A requested jump puts the start values on the targets, which makes the glides below flat.
    if (b.first && isJumpRequested())
    {
        gain = float(nat(paramGain));
        bias = 2 * float(nat(paramBias));
    }
    const bool moved = flag.isSet();
    flag.clear();
    const float g0 = gain;
    const float g1 = moved ? float(nat(paramGain)) : gain;
    const float bias0 = bias;
    const float bias1 = moved ? 2 * float(nat(paramBias)) : bias;
    const float biasStep = (bias1 - bias0) / float(n);
    for (int ci = 0; ci < nbrChn; ++ci)
    {
        DistoSimpleChannel& c = chn[ci];
        const float* src = b.src[ci];
        float* w = c.work.data();
        float* e = c.env.data();
        float x1 = c.hpfX1;
        float y1 = c.hpfY1;
        for (int i = 0; i < n; ++i)
        {
            const float x = src[i];
            const float y = c.hpfB0 * x + c.hpfB1 * x1 - c.hpfA1 * y1;
            x1 = x;
            y1 = y;
            w[i] = y;
            e[i] = std::fabs(y);
        }
        c.hpfX1 = x1;
        c.hpfY1 = y1;
        c.envLpf.processBlock(e, e, n);
        // The offset is proportional to the rectified signal's envelope, so it fades with the
        // signal instead of leaving a constant shift in silence.
        for (int i = 0; i < n; ++i)
            w[i] += e[i] * (bias0 + biasStep * float(i));
        scaleRamped(w, n, g0, g1);
        c.upspl->processBlock(ovrspl.data(), w, n);
        shapeBlock(ovrspl.data(), 4 * n);
        c.dwspl->processBlock(b.dst[ci], ovrspl.data(), n);
        c.dcBlocker.processBlock(b.dst[ci], b.dst[ci], n);
    }
    // Stored after the loop, so that both channels glide from the same start values.
    bias = bias1;
    gain = g1;
}

} // namespace mfx::pi::dist1
