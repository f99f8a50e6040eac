/*
 * Runs a stereo feedback echo in chunks short enough for the lines to be read before they are
 * written. Parameter changes raise group flags, which updateParams() turns into ramp targets,
 * filter coefficients and delay times. For each chunk, renderChunk() reads the filtered echoes,
 * crosses them for the ping-pong, feeds them back with the input and then mixes the output. The
 * two channels share one scratch buffer, so the order of these steps matters.
 */
#include "dsp/modulation/dly1/Delay.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dly1
{

namespace
{

constexpr double pi = 3.14159265358979323846;

EffectForm form()
{
    EffectForm f;
    f.ramps = EffectForm::Ramps::whileChanged;
    f.channels = EffectForm::Channels::own;
    f.chunk = 64;
    return f;
}

// cot(pi y) from its series, as the designs of this effect evaluate it.
double cotSeries(double y)
{
    // y is frequency over sample rate and must not be 0. At y = 0.25 this gives 1.27324 - 0.26180
    // - 0.01346 = 0.99798, where the exact cotangent is 1.
    return 0.31830987 / y - 1.0471976 * y - 0.86128545 * y * y * y;
}

// The bilinear transform of s W2 / ((s + W1)(s + W2)), W = tan(pi f / fs): a first-order
// high-pass at f1 in series with a first-order low-pass at f2, normalised at sqrt(f1 f2).
// Both edges stay below half the rate, where the tangent would turn the filter unstable (the
// low-cut reaches 20480 Hz at any rate).
void designBand(dsp::iir::BiquadDf1& f, double f1, double f2, double fs)
{
    f1 = std::min(f1, 0.4999 * fs);
    f2 = std::min(f2, 0.4999 * fs);
    const double w1 = std::tan(pi * f1 / fs);
    const double w2 = std::tan(pi * f2 / fs);
    const double f0 = std::sqrt(f1 * f2);
    const double w0 = std::tan(pi * f0 / fs);
    const double p1 = w1 / w0;
    const double p2 = w2 / w0;
    const double o = 1 / (p1 * p2);
    const double r = cotSeries(f0 / fs);
    const double r2o = o * r * r;
    const double w = 1 + r2o + (p1 + p2) * o * r;
    // The zeros lie at DC and at half the sample rate, hence b1 = 0 and b2 = -b0. A constant
    // offset therefore cannot build up in the feedback loop.
    f.b0 = float((r / p1) / w);
    f.b1 = 0;
    f.b2 = -f.b0;
    f.a1 = float(2 * (1 - r2o) / w);
    f.a2 = float((1 + r2o - (p1 + p2) * o * r) / w);
}

} // namespace

// ---- DelayRamp ----

void DelayRamp::setSampleFreq(double fs)
{
    // The old rate is still needed here, so the step is rescaled before sampleFreq is overwritten.
    // Going from 44100 to 88200 Hz halves the step.
    step = float(double(step) * sampleFreq / fs);
    sampleFreq = fs;
    updateFactor();
}

void DelayRamp::setTarget(float t)
{
    target = t;
    // A ramp interrupted midway restarts from its present value, so a new target causes no jump.
    start = cur;
    if (time <= 0)
    {
        jumpToTarget();
        return;
    }
    // At 44100 Hz the ramp lasts 55.125 samples, so going from 0 to 1 takes steps of about
    // 0.01814.
    step = float(double(target - cur) * factor);
    // The step is 0 when the target is already reached or the difference underflows; snapping
    // keeps advance() from stopping short of the target.
    if (step == 0)
        cur = start = target;
}

void DelayRamp::advance(int nbrSpl)
{
    if (step == 0)
        return;
    cur += float(nbrSpl) * step;
    // Blocks rarely end exactly on the target. A 64-sample advance with a step of 0.01814 would
    // reach 1.161, so it lands on 1 and the ramp ends.
    if ((step > 0 && cur >= target) || (step < 0 && cur <= target))
        jumpToTarget();
}

void DelayRamp::jumpToTarget()
{
    cur = start = target;
    step = 0;
}

// ---- DelayChn ----

DelayChn::DelayChn()
{
    reader.setDelayLine(line);
    reader.setReadSpeedRange(-4.0, 4.0);
    reader.setCrossfadeLen(dsp::dly::GlideDelayReader::defaultCrossfadeLen);
}

void DelayChn::setup(dsp::dly::InterpolatorInterface& interp, float* sharedBuf)
{
    line.setInterpolator(interp);
    reader.setTmpBuffer(sharedBuf, bufLen);
}

void DelayChn::setSampleFreq(double fs)
{
    sampleFreq = fs;
    line.setSampleFreq(fs);
    line.setMaxDelayTime(maxTime);
    // The reader's times are clipped after the line has its new rate and range, since both define
    // the limits.
    reader.clipTimes();
}

void DelayChn::setDelayTime(double seconds)
{
    delayTime = std::clamp(seconds, line.getMinDelayTime(), line.getMaxDelayTime());
    reader.requestDelayTime(delayTime, 0);
    // A block longer than the delay would ask for samples not yet written. At 44100 Hz the
    // shortest setting, 15.625 ms, is about 689 samples, less than bufLen. The lower bound of 1
    // keeps the loop in render() advancing.
    maxReadBlock = std::clamp(line.estimateMaxBlockLen(delayTime), 1, bufLen);
}

void DelayChn::setBand(double lowCut, double highCut)
{
    designBand(filter, lowCut, highCut, sampleFreq);
}

void DelayChn::clearBuffers()
{
    line.clearBuffers();
    reader.jumpToTarget();
    filter.clearBuffers();
}

void DelayChn::read(float dst[], int nbrSpl)
{
    // The band filter runs in place on what the line delivers, so the output echo and the feedback
    // carry the same filtered signal.
    reader.readBlock(dst, nbrSpl);
    filter.processBlock(dst, dst, nbrSpl);
}

// ---- Delay ----

Delay::Delay(piapi::HostInterface& host) : EffectShell(host, form())
{
    const double defaults[DelayDesc::nbrParam] = {1, 0.5, 0.375, 0.5, 0, 1, 0.375, 0.5, 0, 0};
    for (int i = 0; i < DelayDesc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    for (int p : {paramFilterL, paramFilterR})
        observe(p, flagFilters);
    for (int p : {paramInputMix, paramDelayMix, paramFeedbackL, paramFeedbackR, paramPingPong})
        observe(p, flagLevels);
    for (int p : {paramTimeL, paramTimeR})
        observe(p, flagTimes);
    observe(paramLink, flagLink);
    // Each group flag also raises the master flag, so a single test tells whether any parameter is
    // pending.
    for (fstb::util::NotificationFlagCascadeSingle* f :
         {&flagFilters, &flagLevels, &flagTimes, &flagLink})
        f->addObserver(flagMaster);
    // Both readers crossfade in the buffer that renderChunk() later fills with the line input.
    // This works because the chunk's reads finish before that filling starts.
    for (DelayChn& c : chn)
        c.setup(interp, shared);
    dsp::mix::MixTable::ensureScalar();
}

void Delay::bandFromFilter(double value, double fs, double& lowCut, double& highCut)
{
    const double m2 = value * value;
    const double t = 0.5 * value * (1 + m2 * m2);
    lowCut = 5;
    highCut = 0.48 * fs;
    if (t < -0.1)
        highCut = 20 * double(dsp::fastExp2(float(10 * (t + 1) / 0.9)));
    else if (t < 0)
        highCut = 20480 + (0.48 * fs - 20480) * (t + 0.1) / 0.1;
    else if (t < 0.1)
        lowCut = 5 + 15 * t / 0.1;
    else
        lowCut = 20 * double(dsp::fastExp2(float(10 * (t - 0.1) / 0.9)));
}

// Rates come first because filters and delay limits depend on them. The clear comes last, so that
// ramps and readers jump to the targets just set instead of gliding from old ones.
int Delay::resetDsp(int /*maxBlockLen*/)
{
    for (DelayRamp& r : ramps)
        r.setSampleFreq(sampleFreq);
    for (DelayChn& c : chn)
        c.setSampleFreq(sampleFreq);
    // A count of 0 matches no real layout, so the next first block with an output updates and
    // clears again.
    lastNbrDst = 0;
    updateParams(true);
    clearBuffers();
    return 0;
}

// The group flags stay raised; updateParams() still needs them to know what to recompute.
bool Delay::takeMasterFlag()
{
    const bool set = flagMaster.isSet();
    flagMaster.clear();
    return set;
}

void Delay::updateParams(bool force)
{
    // The link is handled first because it selects the right channel's sources and raises the
    // other groups, which are then served in this same pass.
    if (flagLink.isSet() || force)
    {
        flagLink.clear();
        link = natOn(paramLink);
        // The right channel takes other values: every group again.
        flagFilters.set();
        flagLevels.set();
        flagTimes.set();
    }
    if (flagFilters.isSet() || force)
    {
        flagFilters.clear();
        const double value[2] = {nat(paramFilterL), nat(link ? paramFilterL : paramFilterR)};
        for (int c = 0; c < 2; ++c)
        {
            double lo = 0, hi = 0;
            bandFromFilter(value[c], sampleFreq, lo, hi);
            chn[c].setBand(lo, hi);
        }
    }
    if (flagLevels.isSet() || force)
    {
        flagLevels.clear();
        ramps[Ramp_INPUT_MIX].setTarget(float(nat(paramInputMix)));
        ramps[Ramp_DELAY_MIX].setTarget(float(nat(paramDelayMix)));
        ramps[Ramp_FDBK_L].setTarget(float(nat(paramFeedbackL)));
        ramps[Ramp_FDBK_R].setTarget(float(nat(link ? paramFeedbackL : paramFeedbackR)));
        ramps[Ramp_PING_PONG].setTarget(float(nat(paramPingPong)));
    }
    if (flagTimes.isSet() || force)
    {
        flagTimes.clear();
        chn[0].setDelayTime(nat(paramTimeL));
        chn[1].setDelayTime(nat(link ? paramTimeL : paramTimeR));
    }
    // Every raised group is done, the ones the link raised included.
    flagMaster.clear();
}

void Delay::clearBuffers()
{
    for (DelayRamp& r : ramps)
        r.jumpToTarget();
    for (DelayChn& c : chn)
        c.clearBuffers();
}

void Delay::render(const EffectBlock& b)
{
    if (b.silenceWithoutSource())
        return;
    if (b.first && b.nbrDstChn != lastNbrDst)
    {
        // Another layout: the memory of the previous one is not carried over.
        lastNbrDst = b.nbrDstChn;
        // Targets are set before the clear, which makes the ramps and readers jump to them.
        updateParams(true);
        clearBuffers();
    }
    const int nbrDst = std::min(b.nbrDstChn, 2);
    float* dst[2];
    const float* src[2];
    for (int pos = 0; pos < b.nbrSpl;)
    {
        // The channel with the shorter delay limits both, since they advance together. Every limit
        // is at least 1 when samples remain, so the loop ends.
        const int n = std::min(
            {b.nbrSpl - pos, DelayChn::bufLen, chn[0].getMaxReadBlock(), chn[1].getMaxReadBlock()});
        for (int c = 0; c < nbrDst; ++c)
            dst[c] = b.dst[c] + pos;
        for (int c = 0; c < std::min(b.nbrSrcChn, 2); ++c)
            src[c] = b.src[c] + pos;
        renderChunk(dst, src, nbrDst, std::min(b.nbrSrcChn, 2), n);
        pos += n;
    }
    for (int c = 2; c < b.nbrDstChn; ++c)
        dsp::mix::MixTable::gen.copy1Chn(b.dst[c], b.dst[0], b.nbrSpl);
}

void Delay::renderChunk(float* const dst[], const float* const src[], int nbrDst, int nbrSrc, int n)
{
    const auto& mix = dsp::mix::MixTable::gen;
    float beg[Ramp_NBR];
    float end[Ramp_NBR];
    // The ramps advance once per chunk, and both channels use the same start and end gains for the
    // mixes.
    for (int r = 0; r < Ramp_NBR; ++r)
    {
        beg[r] = ramps[r].getValue();
        ramps[r].advance(n);
        end[r] = ramps[r].getValue();
    }
    float* const r0 = delayed[0];
    float* const r1 = delayed[1];

    if (nbrDst == 1 && link)
    {
        // Only the left channel runs; both halves of the delayed mix are its own.
        chn[0].read(r0, n);
        mix.copy1Chn(shared, src[0], n);
        mix.mix1ChnRamped(shared, r0, n, beg[Ramp_FDBK_L], end[Ramp_FDBK_L]);
        chn[0].write(shared, n);
        mix.copy1ChnRamped(dst[0], src[0], n, beg[Ramp_INPUT_MIX], end[Ramp_INPUT_MIX]);
        mix.mix1ChnRamped(dst[0], r0, n, beg[Ramp_DELAY_MIX] * 0.5f, end[Ramp_DELAY_MIX] * 0.5f);
        return;
    }

    chn[0].read(r0, n);
    chn[1].read(r1, n);
    const float p0 = beg[Ramp_PING_PONG];
    const float p1 = end[Ramp_PING_PONG];
    if (p0 != 0 || p1 != 0)
    {
        // Each row sums to 1, so the crossing keeps the level of equal signals. With p = 0.25, the
        // left echo becomes 0.75 of itself plus 0.25 of the right. As this happens before the
        // feedback, p = 1 swaps the sides on every pass.
        const float m0[4] = {1 - p0, p0, p0, 1 - p0};
        const float m1[4] = {1 - p1, p1, p1, 1 - p1};
        mix.copyMatrixRamped(r0, r1, r0, r1, n, m0, m1);
    }

    const float* const in0 = src[0];
    // With one source channel the index is min(1, 0) = 0, so both lines receive the same input.
    const float* const inS = src[std::min(1, nbrSrc - 1)];
    // Both lines are fed before any output is written, because an output buffer may be its own
    // input.
    mix.copy1Chn(shared, in0, n);
    mix.mix1ChnRamped(shared, r0, n, beg[Ramp_FDBK_L], end[Ramp_FDBK_L]);
    chn[0].write(shared, n);
    mix.copy1Chn(shared, inS, n);
    mix.mix1ChnRamped(shared, r1, n, beg[Ramp_FDBK_R], end[Ramp_FDBK_R]);
    chn[1].write(shared, n);

    const float im0 = beg[Ramp_INPUT_MIX], im1 = end[Ramp_INPUT_MIX];
    const float dm0 = beg[Ramp_DELAY_MIX], dm1 = end[Ramp_DELAY_MIX];
    if (nbrDst == 2)
    {
        // The right output first: a left output written in place of the only input must not
        // change what the right one reads.
        mix.copy1ChnRamped(dst[1], inS, n, im0, im1);
        mix.mix1ChnRamped(dst[1], r1, n, dm0, dm1);
        mix.copy1ChnRamped(dst[0], in0, n, im0, im1);
        mix.mix1ChnRamped(dst[0], r0, n, dm0, dm1);
    }
    else
    {
        mix.copy1ChnRamped(dst[0], in0, n, im0, im1);
        mix.mixSumRamped(dst[0], r0, r1, n, dm0, dm1);
    }
}

} // namespace mfx::pi::dly1
