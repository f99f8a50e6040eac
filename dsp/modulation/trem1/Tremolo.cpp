/*
 * Turns an oscillator into one gain ramp per block. Rendering evaluates the waveform at the phase
 * before and after the block, bends both values through the gain curve and hands the two gains to
 * the mixer as the ends of the ramp. beginPiece keeps the current amount, bias and saturation as
 * the ramp's start, so it has to run before updateParams loads new ones, or a parameter change
 * would step at the block edge.
 */
#include "dsp/modulation/trem1/Tremolo.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::trem1
{

namespace
{

EffectForm form()
{
    EffectForm f;
    f.channels = EffectForm::Channels::own; // a mono input feeds both outputs
    return f;
}

} // namespace

Tremolo::Tremolo(piapi::HostInterface& host) : EffectShell(host, form())
{
    setDefaultNrm(paramSpeed, 0.45); // 6.4 Hz
    setDefaultNrm(paramAmount, 0.31);
    setDefaultNrm(paramWaveform, 0);
    setDefaultNrm(paramSat, 0.75);
    setDefaultNrm(paramBias, 0.5); // 0
    observe(paramSpeed, flagA);
    observe(paramWaveform, flagA);
    observe(paramAmount, flagB);
    observe(paramSat, flagB);
    observe(paramBias, flagB);
    for (int p : {paramAmount, paramSat, paramBias})
        setRampTime(p, 0.01);
}

float Tremolo::waveValue(int wf, double xd)
{
    const float x = float(xd);
    switch (wf)
    {
    case Waveform_SINE:
    {
        // Two parabolas that meet at 0, then a correction towards a sine: at x = 0.125, p is 0.75
        // and the result 0.708, against 0.7071 for the sine.
        const float p = 8 * x - 16 * x * std::fabs(x);
        return p + 0.224008f * (p * std::fabs(p) - p);
    }
    case Waveform_SQUARE:
        return x >= 0 ? 1.0f : -1.0f;
    case Waveform_TRIANGLE:
        return 1 - 4 * std::fabs(0.5f - std::fabs(x + 0.25f));
    case Waveform_SAW_UP:
        return 2 * x;
    case Waveform_SAW_DOWN:
        return -2 * x;
    default:
        return 0;
    }
}

float Tremolo::gain(float w, float a, float b, float s)
{
    // The floor keeps the division finite at zero saturation, where the curve nearly equals x.
    // With w = 1, a = 0.5, b = 0 and s = 1, x is 1.5, v is 0.25 and the gain 0.9375.
    const float sp = std::max(s, 0.0001f);
    const float x = std::max((w + b) * a + 1, 0.0f);
    // The cap holds the gain at its peak once sp * x passes 2; without it the parabola would fall
    // again.
    const float v = 1 - std::min(sp * x * 0.5f, 1.0f);
    return (1 - v * v) / sp;
}

int Tremolo::resetDsp(int /*maxBlockLen*/)
{
    flagA.set();
    phase = 0;
    return 0;
}

void Tremolo::beginPiece()
{
    amountBeg = amount;
    biasBeg = bias;
    satBeg = sat;
}

void Tremolo::clearBuffers()
{
    phase = 0;
    beginPiece(); // no glide from the values before the clear
}

void Tremolo::updateParams(bool force)
{
    if (flagB.isSet() || force)
    {
        flagB.clear();
        amount = float(nat(paramAmount));
        bias = float(nat(paramBias));
        sat = float(nat(paramSat));
    }
    if (flagA.isSet() || force)
    {
        flagA.clear();
        waveform = natInt(paramWaveform);
        increment = nat(paramSpeed) / sampleFreq;
    }
}

void Tremolo::render(const EffectBlock& b)
{
    if (b.first && isJumpRequested())
        beginPiece(); // the ramps jumped: no glide either
    const float w0 = waveValue(waveform, phase);
    phase += b.nbrSpl * increment;
    if (phase >= 0.5)
        phase -= std::round(phase); // halves away from zero: back into [-0.5, 0.5)
    const float w1 = waveValue(waveform, phase);
    const float g0 = gain(w0, amountBeg, biasBeg, satBeg);
    const float g1 = gain(w1, amount, bias, sat);

    const auto& mix = dsp::mix::MixTable::gen;
    // The phase has already advanced here, so the oscillator keeps time through blocks without
    // input.
    if (b.nbrDstChn <= 0 || b.nbrSrcChn <= 0)
    {
        for (int c = 0; c < b.nbrDstChn; ++c)
            mix.clear(b.dst[c], b.nbrSpl);
        return;
    }
    if (b.nbrDstChn < 2)
        mix.copy1ChnAuto(b.dst[0], b.src[0], b.nbrSpl, g0, g1);
    else
    {
        mix.copy2ChnAuto(b.dst[0], b.dst[1], b.src[0], b.src[b.nbrSrcChn - 1], b.nbrSpl, g0, g1);
        for (int c = 2; c < b.nbrDstChn; ++c)
            mix.copy1Chn(b.dst[c], b.dst[0], b.nbrSpl);
    }
}

} // namespace mfx::pi::trem1
