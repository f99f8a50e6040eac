/*
 * Runs the signal through a first-order all-pass whose corner frequency is moved by the signal
 * itself, then removes the DC. The gain and slew settings shape only the modulation, never the
 * audio level directly. updateParams derives the per-sample constants for the plain or the
 * fourfold rate, and render carries the filter, slew and gain state from block to block.
 */
#include "dsp/shaping/distapf/DistApf.h"

#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/iir/PhaseDelay.h"

#include <algorithm>
#include <cmath>
#include <cmath>

namespace mfx::pi::distapf
{

namespace
{

constexpr float dcFreq = 5; // Hz, the DC blocker after the shaping

constexpr float pi = 3.14159265f;
constexpr float centreFreq = 11025; // Hz at a modulation of 0
constexpr float modRange = 21050;   // Hz per unit of modulation

int roundUp4(int n)
{
    return (n + 3) & ~3;
}

} // namespace

DistApf::DistApf(piapi::HostInterface& host) : EffectShell(host), chn(nbrChannels)
{
    setDefaultNat(paramGain, 1);
    setDefaultNat(paramSlew, 2000);
    setDefaultNat(paramOvrspl, 0);
    observe(paramGain, flagGainSlew);
    observe(paramSlew, flagGainSlew);
    observe(paramOvrspl, flagOvrspl);
    setRampTime(paramGain, 0.01);
    const dsp::iir::Ovrspl4xCoefs& hb = dsp::iir::ovrspl4xCoefsDisto();
    for (auto& c : chn)
    {
        c.upspl.setCoefs(hb.stage42.data(), hb.stage21.data());
        c.dwspl.setCoefs(hb.stage42.data(), hb.stage21.data());
    }
}

// A modulation of 0.5 either way moves the corner between 500 and 21550 Hz. At 44.1 kHz and v = 0,
// o is 0 and so is k, which makes the filter a plain one-sample delay. The clamp keeps the pole,
// of magnitude |k|, inside the unit circle.
float DistApf::coefOf(float v) const
{
    // tan(o) by its odd polynomial: (t - 1) / (t + 1) with t = tan(pi f / R).
    const float o = modScale * v + modOffset;
    const float o2 = o * o;
    const float k = o + o * o2 * (0.3345f + o2 * (0.121f + 0.0884f * o2));
    return std::clamp(k, -0.999f, 0.999f);
}

int DistApf::resetDsp(int maxBlockLen)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    // Sized for the fourfold rate even when oversampling is off, so switching it on needs no
    // allocation.
    const size_t len = size_t(roundUp4(maxBlockLen)) * 4;
    mod.assign(len, 0.0f);
    up.assign(len, 0.0f);
    for (auto& c : chn)
    {
        c.dcBlocker.setFreq(dcFreq);
        c.dcBlocker.setSampleFreq(sampleFreq);
    }
    updateParams(true);
    clearBuffers();
    return int(std::lround(outputDelay));
}

void DistApf::updateParams(bool force)
{
    bool gainSlew = force || flagGainSlew.isSet();
    if (force || flagOvrspl.isSet())
    {
        flagOvrspl.clear();
        ovrspl = natOn(paramOvrspl);
        gainSlew = true; // the rate of the modulation changed
    }
    if (gainSlew)
    {
        flagGainSlew.clear();
        const float r = ovrspl ? 4 * fs : fs;
        const float piOverR = pi / r;
        gainTarget = float(nat(paramGain));
        modScale = modRange * piOverR;
        modOffset = centreFreq * piOverR - 0.7853982f;
        // Dividing by the running rate keeps the slope per second equal in both modes: 2000 gives
        // about 0.045 per sample at 44.1 kHz and a quarter of that at four times the rate.
        slewStep = float(nat(paramSlew)) / r;
        // At rest: y = k (x - y1) + x1, that is (k + z^-1) / (1 + k z^-1) at the rate r.
        const double k = coefOf(0);
        // The factor fs / r turns samples at the running rate into samples at the base rate.
        outputDelay = dsp::iir::sectionPhaseDelay(k, 1, 0, k, 0, 1000.0 / r) * fs / r;
        if (ovrspl)
            outputDelay += dsp::iir::ovrspl4xDelay(dsp::iir::ovrspl4xCoefsDisto(), fs);
    }
}

void DistApf::clearBuffers()
{
    for (auto& c : chn)
    {
        c.upspl.clearBuffers();
        c.dwspl.clearBuffers();
        c.slew = 0;
        c.x1 = c.y1 = 0;
        c.dcBlocker.clearBuffers();
    }
    gainPrev = gainTarget;
}

void DistApf::render(const EffectBlock& b)
{
    // A requested jump skips the glide and starts at the new gain.
    if (b.first && isJumpRequested())
        gainPrev = gainTarget;
    const int n = b.nbrSpl;
    const int m = ovrspl ? 4 * n : n;
    const float gainStep = (gainTarget - gainPrev) / float(m);
    for (int ci = 0; ci < std::min(b.nbrChn(), int(nbrChannels)); ++ci)
    {
        Channel& c = chn[ci];
        const float* s = b.src[ci];
        if (ovrspl)
        {
            c.upspl.processBlock(up.data(), s, n);
            s = up.data();
        }
        float* y = ovrspl ? mod.data() : b.dst[ci];
        float v1 = c.slew;
        float x1 = c.x1;
        float y1 = c.y1;
        for (int i = 0; i < m; ++i)
        {
            // x is read before y[i] is written, so without oversampling the output may overwrite
            // its own input.
            const float x = s[i];
            const float g = gainPrev + gainStep * float(i);
            float v = std::clamp(g * x, -0.5f, 0.5f);
            // The limiter follows the clamp, so v stays within 0.5 of zero as well.
            v = v1 + std::clamp(v - v1, -slewStep, slewStep);
            v1 = v;
            const float k = coefOf(v);
            const float out = k * (x - y1) + x1;
            x1 = x;
            y1 = out;
            y[i] = out;
        }
        c.slew = v1;
        c.x1 = x1;
        c.y1 = y1;
        if (ovrspl)
            c.dwspl.processBlock(b.dst[ci], mod.data(), n);
        c.dcBlocker.processBlock(b.dst[ci], b.dst[ci], n);
    }
    // Updated after the channel loop so that both channels ramp from the same starting gain.
    gainPrev = gainTarget;
}

} // namespace mfx::pi::distapf
