/*
 * Runs the ladder filter at four times the rate: each sub-block is upsampled, filtered, freed of
 * DC and brought down again. Parameters raise one of three flags by group, so updateParams redoes
 * only the groups that changed unless forced. render then picks a path: two channels in one loop
 * for plain LP4, a block kernel per channel for LP4 with side-chain FM, or sample by sample when a
 * tap mix or self-FM needs the intermediate outputs. Filter memory lives in the channels and
 * carries over between blocks.
 */
#include "dsp/shaping/moog1/MoogLpf.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/mix/Reciprocal.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::moog1
{

namespace
{

// Weights of the taps y0 (the ladder input after the feedback), y1 .. y3 (stages 1 to 3) and y4
// (stage 4) per mode.
constexpr float modeWeights[MoogLpf::nbrModes][5] = {
    {0, 0, 0, 0, 1},                // LP4
    {0, 0, 1, 0, 0},                // LP2
    {0, 0, 4, -8, 4},               // BP4
    {0, 2, -2, 0, 0},               // BP2
    {1, -4, 6, -4, 1},              // HP4
    {1, -2, 1, 0, 0},               // HP2
    {1, -4, 8, -8, 4},              // N4
    {1, -2, 2, 0, 0},               // N2
    {1, -4, 10.25f, -12.5f, 6.25f}, // N2X
    {1, 0, 0, 0, 0},                // PK
};

// The ladder divides its input by this scale and multiplies it back on the way out, which sets the
// level where clipping begins. At resonance 0 the first clipper is linear up to an input of 0.5 *
// 0.125 = 0.0625 and flat from 0.1875.
constexpr float ladderScale = 0.125f;
constexpr float dcCutoff = 5; // Hz
// In octaves: an amount of 1 lets a full-scale side chain move the cutoff by 8 octaves.
constexpr float fmAmountScale = 8;

// cot(pi w), the pre-warping of the self-FM low-pass.
float cotApprox(float w)
{
    // The leading term is 1 / (pi w), so w must be above 0. At w = 0.25 the result is about 0.998,
    // where the exact value is 1.
    const float w2 = w * w;
    return (0.31830987f - w2 * (1.0471976f + 0.86128545f * w2)) / w;
}

} // namespace

MoogLpfChannel::MoogLpfChannel()
{
    const dsp::iir::Ovrspl4xCoefs& hb = dsp::iir::ovrspl4xCoefsSteep();
    // latencyAt and outputDelay are computed from this same set; changing the design here alone
    // would make the reported latency wrong.
    upspl->setCoefs(hb.stage42.data(), hb.stage21.data());
    upsplSc->setCoefs(hb.stage42.data(), hb.stage21.data());
    dwspl->setCoefs(hb.stage42.data(), hb.stage21.data());
}

FltInterface* MoogLpfChannel::variant(int v)
{
    // The default case also takes Variant_STD, so the result is never null.
    switch (v)
    {
    case MoogLpf::Variant_QUANTIZE:
        return &fltQuantize;
    case MoogLpf::Variant_FLIP:
        return &fltFlip;
    default:
        return &fltStd;
    }
}

void MoogLpf::AmountRamp::setLength(int n, float inv)
{
    // With an unchanged length a running glide keeps its slope instead of being stretched again on
    // each block.
    if (n == len)
        return;
    len = n;
    invLen = inv;
    // A running glide starts again over the new length.
    if (remaining > 0 && step != 0)
    {
        remaining = n;
        step = (target - cur) * inv;
    }
}

void MoogLpf::AmountRamp::advance(int m)
{
    // Keeps the value before the move, so that render can interpolate the side-chain gain from
    // start to cur.
    start = cur;
    if (remaining <= 0)
        return;
    remaining -= m;
    cur += float(m) * step;
    // Landing on the target exactly drops the rounding error summed up by the steps.
    if (remaining < 1)
    {
        cur = target;
        remaining = 0;
        step = 0;
    }
}

MoogLpf::MoogLpf(piapi::HostInterface& host)
    : EffectShell(host), sigBuf(4 * subBlock, 0.0f), scBuf(4 * subBlock, 0.0f)
{
    setDefaultNat(paramMode, Mode_LP4);
    setDefaultNat(paramVariant, Variant_STD);
    setDefaultNat(paramCutoff, 20480);
    setDefaultNat(paramReso, 0);
    setDefaultNat(paramGainComp, 0.5);
    setDefaultNat(paramScFm, 0);
    setDefaultNat(paramScFmAmp, 0);
    setDefaultNat(paramSelfFm, 0);
    setDefaultNat(paramSelfFmAmp, 0);
    setDefaultNat(paramSelfFmLpf, 20480);
    // Grouped by the work they cause: flagA selects weights and ladder, flagB sets the ladder's
    // parameters and flagC the modulation, so a cutoff sweep does not recompute the self-FM
    // low-pass.
    for (int p : {paramMode, paramVariant})
        observe(p, flagA);
    for (int p : {paramCutoff, paramReso, paramGainComp})
        observe(p, flagB);
    for (int p : {paramScFm, paramScFmAmp, paramSelfFm, paramSelfFmAmp, paramSelfFmLpf})
        observe(p, flagC);
    setRampTime(paramScFmAmp, 0.01);
    setRampTime(paramSelfFmAmp, 0.01);
}

int MoogLpf::latencyAt(double sampleFreq)
{
    return dsp::iir::ovrspl4xLatency(dsp::iir::ovrspl4xCoefsSteep(), sampleFreq);
}

int MoogLpf::resetDsp(int /*maxBlockLen*/)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    invFs4 = 1 / (4 * fs);
    std::fill(sigBuf.begin(), sigBuf.end(), 0.0f);
    std::fill(scBuf.begin(), scBuf.end(), 0.0f);
    const float k = dsp::fastCot(dcCutoff * invFs4);
    for (auto& ch : chn)
    {
        // Only the current variant is set up; another one receives this state when updateParams
        // switches to it. The modulated cutoff is capped at 0.6 of the base rate, 26460 Hz at
        // 44100 Hz.
        ch.cur->init(4 * fs, 0.6f * fs, ladderScale);
        ch.dcRate = 4 * fs;
        ch.dcInvRate = invFs4;
        ch.dcFreq = dcCutoff;
        // b0 and b1 cancel, so a constant input contributes nothing once it has settled.
        ch.dcB0 = k / (k + 1);
        ch.dcB1 = -k / (k + 1);
        ch.dcA1 = (1 - k) / (1 + k);
    }
    flagA.set();
    flagB.set();
    flagC.set();
    // Comes after init, so that the parameters meet the new rate, and before clearBuffers, whose
    // jumps land on the ramp targets set here.
    updateParams(true);
    clearBuffers();
    outputDelay = dsp::iir::ovrspl4xDelay(dsp::iir::ovrspl4xCoefsSteep(), sampleFreq);
    return latencyAt(sampleFreq);
}

void MoogLpf::updateParams(bool force)
{
    if (fstb::util::takeFlag(flagA, force))
    {
        mode = std::clamp(natInt(paramMode), 0, nbrModes - 1);
        std::copy(modeWeights[mode], modeWeights[mode] + 5, w);
        const int v = std::clamp(natInt(paramVariant), 0, nbrVariants - 1);
        // Both channels switch together, which the paired kernel relies on. The copied state
        // includes the dirty flag, so a pending coefficient update is not lost.
        if (v != variant)
        {
            // The new variant goes on from the old one's whole state: no click of a reset.
            for (auto& ch : chn)
            {
                FltInterface* next = ch.variant(v);
                *next->getLadder() = *ch.cur->getLadder();
                ch.cur = next;
            }
            variant = v;
        }
    }
    if (fstb::util::takeFlag(flagB, force))
    {
        const float cutoff = float(nat(paramCutoff));
        const float reso = float(nat(paramReso));
        const float comp = float(nat(paramGainComp));
        for (auto& ch : chn)
            ch.cur->setParam(cutoff, reso, comp);
    }
    if (fstb::util::takeFlag(flagC, force))
    {
        scFmOn = natOn(paramScFm);
        scRamp.setTarget(fmAmountScale * float(nat(paramScFmAmp)));
        selfFmOn = natOn(paramSelfFm);
        if (!selfFmOn)
            for (auto& ch : chn)
                ch.selfFm = 0;
        selfRamp.setTarget(fmAmountScale * float(nat(paramSelfFmAmp)));

        // Two identical Butterworth sections at four times the rate: 6 dB down at the cutoff.
        const float wn = float(nat(paramSelfFmLpf)) * invFs4;
        const float k = cotApprox(wn);
        // The numerator sum 4d equals 1 + a1 + a2, which gives each section unity gain at DC.
        const float d = 1 / (k * k + 1.4142135f * k + 1);
        for (auto& ch : chn)
            for (auto& s : ch.selfFmLpf)
            {
                s.b0 = d;
                s.b1 = 2 * d;
                s.b2 = d;
                s.a1 = 2 * (1 - k * k) * d;
                s.a2 = (k * k - 1.4142135f * k + 1) * d;
            }
    }
}

void MoogLpf::clearBuffers()
{
    for (auto& ch : chn)
    {
        ch.upspl->clearBuffers();
        ch.upsplSc->clearBuffers();
        ch.dwspl->clearBuffers();
        ch.cur->clearBuffers();
        ch.selfFm = 0;
        ch.dcX1 = ch.dcY1 = 0;
        for (auto& s : ch.selfFmLpf)
            s.clear();
    }
    scRamp.jump();
    selfRamp.jump();
}

void MoogLpf::render(const EffectBlock& b)
{
    if (b.first && isJumpRequested())
    {
        scRamp.jump();
        selfRamp.jump();
    }
    const int n = b.nbrSpl;
    const float r = dsp::mix::reciprocalOfIntF(n);
    scRamp.setLength(n, r);
    selfRamp.setLength(n, r);

    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    float* const buf = sigBuf.data();
    float* const sc = scBuf.data();
    // Shares memory with sc, which is possible because the paired path is taken only while
    // side-chain FM is off.
    float* const buf1 = scBuf.data(); // the second channel's signal when the side chain is off
    // The block kernels return stage 4 alone, which is enough for LP4; the other modes mix earlier
    // taps, and self-FM needs each output before the next sample.
    const bool perSample = selfFmOn || mode != Mode_LP4;
    for (int pos = 0; pos < n; pos += subBlock)
    {
        const int m = std::min(int(subBlock), n - pos);
        const int m4 = 4 * m;
        scRamp.advance(m);
        selfRamp.advance(m);
        if (nbrChn == 2 && !perSample && !scFmOn)
        {
            // The plain path of both channels in one loop.
            chn[0].upspl->processBlock(buf, b.src[0] + pos, m);
            chn[1].upspl->processBlock(buf1, b.src[1] + pos, m);
            // Works in place: the kernel reads both inputs of a sample before it writes the
            // outputs.
            chn[0].cur->processBlockPair(*chn[1].cur, buf, buf, buf1, buf1, m4);
            for (int i = 0; i < m4; ++i)
            {
                buf[i] = chn[0].dcBlock(buf[i]);
                buf1[i] = chn[1].dcBlock(buf1[i]);
            }
            chn[0].dwspl->processBlock(b.dst[0] + pos, buf, m);
            chn[1].dwspl->processBlock(b.dst[1] + pos, buf1, m);
            continue;
        }
        for (int c = 0; c < nbrChn; ++c)
        {
            MoogLpfChannel& ch = chn[c];
            ch.upspl->processBlock(buf, b.src[c] + pos, m);
            if (scFmOn)
            {
                // A side chain that the caller does not supply is silence.
                if (c < b.nbrSideChn)
                {
                    // Side-chain channels follow the main ones in src: with two main channels,
                    // channel 1 takes its side chain from src[3].
                    ch.upsplSc->processBlock(sc, b.src[b.nbrSrcChn + c] + pos, m);
                    const float g0 = scRamp.start;
                    // The gain moves at the oversampled rate. From 2 to 4 over 256 samples the
                    // increment is 1/128; the last sample stops one increment short of cur, where
                    // the next sub-block starts.
                    const float dg = (scRamp.cur - g0) / float(m4);
                    for (int i = 0; i < m4; ++i)
                        sc[i] *= g0 + float(i) * dg;
                }
                else
                    std::fill(sc, sc + m4, 0.0f);
            }
            if (perSample)
                renderTaps(ch, buf, scFmOn ? sc : nullptr, m4);
            else
            {
                if (scFmOn)
                    ch.cur->processBlockFm(buf, buf, sc, m4);
                else
                    ch.cur->processBlock(buf, buf, m4);
                for (int i = 0; i < m4; ++i)
                    buf[i] = ch.dcBlock(buf[i]);
            }
            ch.dwspl->processBlock(b.dst[c] + pos, buf, m);
        }
    }
}

// The self-FM loop is closed through v, the previous oversampled output, so each cutoff depends on
// the sample before and the block kernels cannot be used.
void MoogLpf::renderTaps(MoogLpfChannel& ch, float* buf, const float* sc, int n)
{
    // With self-FM off g stays 0, which cancels the output kept in v and feeds zeros to the
    // low-pass sections.
    float g = 0, dg = 0;
    if (selfFmOn)
    {
        g = selfRamp.start;
        dg = selfRamp.step * 0.25f;
    }
    float v = ch.selfFm;
    FltInterface& flt = *ch.cur;
    for (int i = 0; i < n; ++i)
    {
        v *= g;
        v = ch.selfFmLpf[1].step(ch.selfFmLpf[0].step(v));
        // Self-FM is held to one octave either way. The side chain is added after this clamp, and
        // the ladder's own gain limits bound the sum.
        float fm = std::clamp(v, -1.0f, 1.0f);
        if (sc != nullptr)
            fm += sc[i];
        float taps[4];
        const float y4 = flt.processSample(buf[i], fm, taps);
        const float y =
            w[0] * taps[0] + w[1] * taps[1] + w[2] * taps[2] + w[3] * taps[3] + w[4] * y4;
        // The blocked output is also what feeds back, so an offset from the ladder does not settle
        // into a lasting cutoff shift.
        const float out = ch.dcBlock(y);
        buf[i] = out;
        v = out;
        g += dg;
    }
    // Off, the feedback path holds silence, so switching it on starts from there.
    ch.selfFm = selfFmOn ? v : 0.0f;
}

} // namespace mfx::pi::moog1
