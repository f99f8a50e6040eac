/*
 * Filters up to two channels through one second-order section each, with coefficients derived in
 * two stages. Tone and mid give an analog prototype, which design() then maps to the sample rate
 * around the mid frequency. The prototype is kept between updates, so moving the frequency alone
 * repeats only the second stage.
 */
#include "dsp/shaping/dtone1/DistTone.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/ApproxRecip.h"

#include <algorithm>

namespace mfx::pi::dtone1
{

DistTone::Prototype DistTone::prototype(float t, float m)
{
    // The taper keeps the ends at 0 and 1 and lifts the middle: t = 0.5 gives 0.62.
    const float tp = (1.48f - 0.48f * t) * t; // the tone pot's taper
    const float b = 0.6f * m + 0.4f;
    Prototype p;
    p.den[0] = 33600;
    p.den[1] = (1 - 0.5f * b) * 12645.546f;
    p.den[2] = 819.2734375f;
    // num[0] / den[0] is the gain at DC, about 1.6 at tone 0 and 0.4 at tone 1. num[2] does the
    // reverse at the top, starting from 0.
    p.num[0] = (1 - tp) * 40000 + 13600;
    p.num[1] = (2 * b + 1) * 4598.704f + (1 - tp) * 1026.08f;
    p.num[2] = 1143.0157f * tp;
    return p;
}

DistTone::DistTone(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramTone, 0.5);
    setDefaultNat(paramMid, 0);
    setDefaultNat(paramFreq, 530);
    observe(paramTone, flagToneMid);
    observe(paramMid, flagToneMid);
    observe(paramFreq, flagFreq);
    for (int p : {paramTone, paramMid, paramFreq})
        setRampTime(p, 0.01);
    // Gives getPrototype() defined values before the first reset; the forced update in resetDsp()
    // replaces them.
    proto = prototype(tone, mid);
}

int DistTone::resetDsp(int /*maxBlockLen*/)
{
    fs = sampleFreq;
    // Has to precede updateParams(), whose design() reads invFs.
    invFs = float(1.0 / fs);
    updateParams(true);
    clearBuffers();
    return 0;
}

void DistTone::design()
{
    // Never at or past Nyquist, where the pre-warping factor turns negative.
    const float w = std::min(midFreq * invFs, 0.49f);
    const float k = dsp::fastCot(w);
    const float k2 = k * k;
    const float* n = proto.num;
    const float* d = proto.den;
    // Scales the leading denominator term to 1. All three terms are positive for mid in -1 .. 1
    // and k above 0, so the divisor cannot vanish.
    const float invD = dsp::iir::approxRecipRefined(d[2] * k2 + d[1] * k + d[0]);
    for (auto& f : filter)
    {
        f.b0 = (n[2] * k2 + n[1] * k + n[0]) * invD;
        f.b1 = 2 * (n[0] - n[2] * k2) * invD;
        f.b2 = (n[2] * k2 - n[1] * k + n[0]) * invD;
        f.a1 = 2 * (d[0] - d[2] * k2) * invD;
        f.a2 = (d[2] * k2 - d[1] * k + d[0]) * invD;
    }
}

void DistTone::updateParams(bool force)
{
    bool redesign = force;
    if (flagToneMid.isSet() || force)
    {
        flagToneMid.clear();
        tone = float(nat(paramTone));
        mid = float(nat(paramMid));
        proto = prototype(tone, mid);
        redesign = true;
    }
    if (flagFreq.isSet() || force)
    {
        flagFreq.clear();
        midFreq = float(nat(paramFreq));
        redesign = true;
    }
    if (redesign)
        design();
}

void DistTone::clearBuffers()
{
    for (auto& f : filter)
        f.clearBuffers();
}

void DistTone::render(const EffectBlock& b)
{
    for (int c = 0; c < std::min(b.nbrChn(), 2); ++c)
        filter[c].processBlock(b.dst[c], b.src[c], b.nbrSpl);
}

} // namespace mfx::pi::dtone1
