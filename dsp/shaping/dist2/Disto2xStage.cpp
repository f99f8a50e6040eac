/*
 * Runs one distortion stage: high-pass, envelope-driven bias, drive, shaping at four times the
 * rate, level compensation, down-sampling and low-pass. The setters store targets or redesign
 * filters, and process glides drive, compensation and bias to their targets over one block. reset
 * must come first, because it sizes the buffers that the channels use in turn.
 */
#include "dsp/shaping/dist2/Disto2xStage.h"

#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/iir/PhaseDelay.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist2
{

namespace
{

int roundUp4(int n)
{
    return (n + 3) & ~3;
}

// buf[i] *= a linear glide from g0 to g1 over n samples.
void scaleRamped(float buf[], int n, float g0, float g1)
{
    const float step = (g1 - g0) / float(n);
    for (int i = 0; i < n; ++i)
        buf[i] *= g0 + step * float(i);
}

} // namespace

// Measures a throwaway low-pass at the open cutoff, so the delay does not depend on the cutoff in
// use. The value is the phase delay at 1 kHz.
double openLpfDelay(float invFs, double sampleFreq)
{
    dsp::iir::BiquadDf1 lpf;
    designButterworth(lpf, openLpfFreq, invFs, false);
    return dsp::iir::sectionPhaseDelay(lpf.b0, lpf.b1, lpf.b2, lpf.a1, lpf.a2, 1000.0 / sampleFreq);
}

Disto2xStage::Disto2xStage()
{
    const dsp::iir::Ovrspl4xCoefs& hb = dsp::iir::ovrspl4xCoefsDisto();
    for (Channel& c : chn)
    {
        c.upspl->setCoefs(hb.stage42.data(), hb.stage21.data());
        c.dwspl->setCoefs(hb.stage42.data(), hb.stage21.data());
    }
    designHpf();
    designLpf();
    for (Channel& c : chn)
        designButterworth(c.envLpf, envFreq, invFs, false);
}

void Disto2xStage::designHpf()
{
    for (Channel& c : chn)
        designButterworth(c.hpf, hpfFreq, invFs, true);
}

void Disto2xStage::designLpf()
{
    for (Channel& c : chn)
        designButterworth(c.lpf, lpfFreq, invFs, false);
}

void Disto2xStage::setHpfFreq(float f)
{
    hpfFreq = f;
    designHpf();
}

void Disto2xStage::setLpfFreq(float f)
{
    lpfFreq = f;
    designLpf();
}

void Disto2xStage::setGain(float g)
{
    gain = g;
    updateDrive();
}

void Disto2xStage::updateDrive()
{
    // The shaper gets eight times the gain and its output is scaled by an eighth, so a gain of 10
    // drives it by 80. The first channel's shaper answers for both, since setType gives them the
    // same type.
    driveTarget = 8 * gain;
    compTarget = 0.125f * chn[0].shaper.driveCompensation(gain);
}

void Disto2xStage::setBias(float b)
{
    biasTarget = 2 * b;
}

void Disto2xStage::setType(int t)
{
    // The compensation belongs to its type: it moves with the type at once, not over the block
    // that the new type already shapes (a saturating type's 1/8 on a magnitude-keeping type's
    // output once let a block through at +46 dBFS).
    if (t != type)
        compJump = true;
    type = t;
    for (Channel& c : chn)
        c.shaper.setType(t);
    updateDrive();
}

double Disto2xStage::reset(double rate, int maxBlockLen)
{
    fs = float(rate);
    invFs = 1 / fs;
    const int len = roundUp4(maxBlockLen);
    work.assign(size_t(len), 0.0f);
    env.assign(size_t(len), 0.0f);
    ovrspl.assign(size_t(len) * 4, 0.0f);
    for (Channel& c : chn)
    {
        // The shaper runs between the resamplers and therefore sees four times the rate.
        c.shaper.setSampleFreq(4 * fs);
        designButterworth(c.envLpf, envFreq, invFs, false);
    }
    designHpf();
    designLpf();
    clearBuffers();
    return dsp::iir::ovrspl4xDelay(dsp::iir::ovrspl4xCoefsDisto(), rate) +
           openLpfDelay(invFs, rate);
}

void Disto2xStage::clearBuffers()
{
    for (Channel& c : chn)
    {
        c.hpf.clearBuffers();
        c.lpf.clearBuffers();
        c.envLpf.clearBuffers();
        c.upspl->clearBuffers();
        c.dwspl->clearBuffers();
        c.shaper.clearBuffers();
    }
    firstBlock = true;
}

void Disto2xStage::process(float* const dst[], const float* const src[], int nbrSpl, int nbrChn)
{
    // After a clear there is no earlier block to glide from, so the start values take the targets.
    if (firstBlock)
    {
        drivePrev = driveTarget;
        compPrev = compTarget;
        biasPrev = biasTarget;
        firstBlock = false;
    }
    // Only the compensation jumps on a type change; drive and bias still glide.
    if (compJump)
    {
        compPrev = compTarget;
        compJump = false;
    }
    const int n = nbrSpl;
    const float biasStep = (biasTarget - biasPrev) / float(n);
    for (int ci = 0; ci < std::min(nbrChn, int(nbrChannels)); ++ci)
    {
        Channel& c = chn[ci];
        float* w = work.data();
        float* e = env.data();
        // The source is copied into work before dst is written, so a channel can be processed in
        // place.
        c.hpf.processBlock(w, src[ci], n);
        for (int i = 0; i < n; ++i)
            e[i] = std::fabs(w[i]);
        c.envLpf.processBlock(e, e, n);
        // The bias scales the envelope of the high-passed signal, so the offset follows the level
        // and vanishes in silence.
        for (int i = 0; i < n; ++i)
            w[i] += e[i] * (biasPrev + biasStep * float(i));
        scaleRamped(w, n, drivePrev, driveTarget);
        c.upspl->processBlock(ovrspl.data(), w, n);
        c.shaper.processBlock(ovrspl.data(), ovrspl.data(), 4 * n);
        // Compensated before the down-sampler, whose memory then holds no type's raw level.
        scaleRamped(ovrspl.data(), 4 * n, compPrev, compTarget);
        c.dwspl->processBlock(w, ovrspl.data(), n);
        c.lpf.processBlock(dst[ci], w, n);
    }
    // Updated after the loop, so that each channel glides from the same start values.
    drivePrev = driveTarget;
    compPrev = compTarget;
    biasPrev = biasTarget;
}

} // namespace mfx::pi::dist2
