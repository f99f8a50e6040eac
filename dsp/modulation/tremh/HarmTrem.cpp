/*
 * Renders each block as two bands under separate gain ramps. beginPiece stores the parameter
 * values and the oscillator output that ended the last block; updateParams then loads new values,
 * and render ticks the oscillator and computes gains for both ends. That order matters: saving
 * after the update or the tick would make start and end equal and turn the glide into a step. The
 * low and high buffers are shared by the channels, so a channel's bands must be mixed out before
 * the next split overwrites them.
 */
#include "dsp/modulation/tremh/HarmTrem.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/mix/MixTable.h"
#include "dsp/modulation/trem1/Tremolo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::tremh
{

namespace
{

EffectForm form()
{
    EffectForm f;
    f.channels = EffectForm::Channels::own; // a mono input feeds both outputs
    return f;
}

// Smoothstep, for the tone's fade of a band.
float smoothstep(float t)
{
    // Expects t in 0 to 1 and has zero slope at both ends; 0.25 gives 0.156 and 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}

// Gain of a band: its own modulation (in phase or opposite, by the sign of its control) mixed
// with 1 by the control's size.
float bandGain(float control, float normal, float opposite)
{
    // A control of 0.5 with a normal gain of 1.2 gives 0.6 + 0.5 = 1.1; a control of 0 gives 1, a
    // band without modulation.
    return control >= 0 ? normal * control + 1 - control : opposite * -control + 1 + control;
}

} // namespace

HarmTrem::HarmTrem(piapi::HostInterface& host) : EffectShell(host, form())
{
    // Natural units in parameter order. Bass at 1 and treble at -1 put the bands in full opposite
    // modulation by default.
    const double defaults[HarmTremDesc::nbrParam] = {
        5, 1, 1, -1, 1500, 0.75, 0, 0, 0,
        // waveform, sample and hold, smoothing, chaos, phase distortion amount and offset,
        // sign, polarity, variations, phase set
        0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < HarmTremDesc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    for (int p : {paramAmount, paramSat, paramBias})
        observe(p, flagA);
    for (int p : {paramBass, paramTreble, paramCutoff, paramTone, paramStereo})
        observe(p, flagB);
    // Either flag also raises the root, so updateParams can tell from a single test that nothing
    // changed.
    flagA.addObserver(flagRoot);
    flagB.addObserver(flagRoot);
    lfoGroups.observe(params, paramSpeed, paramLfoBase, flagRoot);
    for (int p : {paramAmount, paramBass, paramTreble, paramSat, paramBias, paramTone, paramStereo})
        setRampTime(p, 0.01);
}

int HarmTrem::resetDsp(int maxBlockLen)
{
    invSampleFreq = float(1.0 / sampleFreq);
    lfo.setSampleFreq(sampleFreq);
    updateCrossover();
    // Rounds up to a multiple of four floats, which is 16 bytes like the alignment: 61 becomes 64.
    const size_t len = size_t((maxBlockLen + 3) & ~3);
    low.assign(len, 0.0f);
    high.assign(len, 0.0f);
    flagA.set();
    flagB.set();
    lfoGroups.raiseAll();
    // The forced update fills cur before clearBuffers copies it to beg, so the first block does
    // not glide from stale values.
    updateParams(true);
    clearBuffers();
    return 0;
}

void HarmTrem::updateCrossover()
{
    const float k = dsp::fastCot(cutoff * invSampleFreq);
    // The low-pass has gain 1 at DC and 0 at half the sample rate for any k. With k = 1, a1 is 0
    // and b0 and b1 are 0.5, so the low band is the mean of two successive samples.
    const float inv = 1 / (1 + k);
    for (Crossover& x : xover)
    {
        x.b0 = inv;
        x.b1 = inv;
        x.a1 = (1 - k) * inv;
    }
}

void HarmTrem::beginPiece()
{
    beg = cur;
    lfoBeg = float(lfo.getVal());
}

void HarmTrem::updateParams(bool force)
{
    if (!flagRoot.isSet() && !force)
        return;
    flagRoot.clear();
    if (flagA.isSet() || force)
    {
        flagA.clear();
        cur.amount = float(nat(paramAmount));
        cur.sat = float(nat(paramSat));
        cur.bias = float(nat(paramBias));
    }
    if (flagB.isSet() || force)
    {
        flagB.clear();
        cur.bass = float(nat(paramBass));
        cur.treble = float(nat(paramTreble));
        cutoff = float(nat(paramCutoff));
        cur.tone = float(nat(paramTone));
        cur.stereo = float(nat(paramStereo));
        updateCrossover();
    }
    dsp::ctrl::lfo::LfoModule* const lfos[1] = {&lfo};
    lfoGroups.update(params, lfos, 1, force);
}

void HarmTrem::clearBuffers()
{
    // The oscillator is cleared first because beginPiece reads its value as the start of the next
    // ramp.
    lfo.clearBuffers();
    for (Crossover& x : xover)
        x.x1 = x.y1 = 0;
    beginPiece(); // no glide from the values before the clear
}

HarmTrem::Gains HarmTrem::gainsFor(float w, const Values& v)
{
    const float gp = trem1::Tremolo::gain(w, v.amount, v.bias, v.sat);
    // Only the wave is negated, not the bias, so both phases shift the same way when a bias is
    // set.
    const float gn = trem1::Tremolo::gain(-w, v.amount, v.bias, v.sat);
    // The first channel ignores the stereo control; the second swaps gp and gn fully at 1 and gets
    // their mean in both phases at 0.5.
    const float normal[2] = {gp, gp + (gn - gp) * v.stereo};
    const float opposite[2] = {gn, gn + (gp - gn) * v.stereo};
    // A negative tone fades only the treble and a positive one only the bass; at -1 the treble
    // gain is 0 and the bass is untouched.
    const float trebleFade = 1 - smoothstep(std::max(-v.tone, 0.0f));
    const float bassFade = 1 - smoothstep(std::max(v.tone, 0.0f));
    Gains g;
    for (int c = 0; c < 2; ++c)
    {
        g.treble[c] = bandGain(v.treble, normal[c], opposite[c]) * trebleFade;
        g.bass[c] = bandGain(v.bass, normal[c], opposite[c]) * bassFade;
    }
    return g;
}

void HarmTrem::split(int chn, const float* src, int nbrSpl)
{
    Crossover& x = xover[chn];
    float x1 = x.x1, y1 = x.y1;
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float in = src[i];
        const float y = x.b0 * in + x.b1 * x1 - x.a1 * y1;
        x1 = in;
        y1 = y;
        low[size_t(i)] = y;
        // Taking the high band as the remainder makes the two bands add up to the input, so equal
        // gains leave the tone unchanged.
        high[size_t(i)] = in - y;
    }
    x.x1 = x1;
    x.y1 = y1;
}

void HarmTrem::render(const EffectBlock& b)
{
    const auto& mix = dsp::mix::MixTable::gen;
    if (b.first && isJumpRequested())
        beg = cur; // the ramps jumped: no glide either
    lfo.tick(b.nbrSpl);
    const Gains g0 = gainsFor(lfoBeg, beg);
    const Gains g1 = gainsFor(float(lfo.getVal()), cur);
    if (b.nbrSrcChn <= 0)
    {
        for (int c = 0; c < b.nbrDstChn; ++c)
            mix.clear(b.dst[c], b.nbrSpl);
        return;
    }
    const int nbrOut = std::min(b.nbrDstChn, 2);
    for (int c = 0; c < nbrOut; ++c)
    {
        // A mono input is split once and feeds both outputs.
        if (c == 0 || b.nbrSrcChn >= b.nbrDstChn)
            split(c, b.src[c], b.nbrSpl);
        // The copy overwrites the output and the mix adds to it, so the bass has to go first.
        mix.copy1ChnAuto(b.dst[c], low.data(), b.nbrSpl, g0.bass[c], g1.bass[c]);
        mix.mix1ChnAuto(b.dst[c], high.data(), b.nbrSpl, g0.treble[c], g1.treble[c]);
    }
    for (int c = nbrOut; c < b.nbrDstChn; ++c)
        mix.copy1Chn(b.dst[c], b.dst[0], b.nbrSpl);
}

} // namespace mfx::pi::tremh
