/*
 * Adds a reverb tail to the dry signal. A scaled copy of the input feeds parallel combs, whose sum
 * runs in place through a chain of FreeverbAllPass stages and, unless both cuts are fully open, a
 * band filter. resetDsp sizes the delay lines and raises the flags; updateParams turns raised
 * flags into the gains, filter and comb settings that render uses. The two channels have different
 * comb lengths and meet only in the final wet matrix.
 */
#include "dsp/modulation/fv/Freeverb.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::fv
{

namespace
{

constexpr double pi = 3.14159265358979323846;

// The smallest power of two that holds twice the length, so positions wrap with a mask: a length
// of 1000 gives 2048.
int ringSizeFor(int len)
{
    int cap = 1;
    while (cap < 2 * len)
        cap <<= 1;
    return cap;
}

int roundUp4(int n)
{
    return (n + 3) & ~3;
}

// The bilinear transform of s W2 / ((s + W1)(s + W2)), W = tan(pi f / fs), normalised at f1.
// Both edges stay below half the rate, where the tangent would turn the filter unstable.
void designBand(dsp::iir::BiquadDf1& f, double f1, double f2, double fs)
{
    f1 = std::min(f1, 0.4999 * fs);
    f2 = std::min(f2, 0.4999 * fs);
    const double w1 = std::tan(pi * f1 / fs);
    const double w2 = std::tan(pi * f2 / fs);
    const double p = w2 / w1;
    const double y = f1 / fs;
    // A series for 1 / tan(pi y), the reciprocal of w1: at y = 0.25 it gives about 0.998 where the
    // exact value is 1.
    const double r = 0.31830987 / y - 1.0471976 * y - 0.86128545 * y * y * y;
    // Equals (r + 1)(r + p), the two poles' factors. With equal edges p is 1 and the band's peak
    // gain is only one half.
    const double w = r * r + p + (p + 1) * r;
    f.b0 = float(p * r / w);
    f.b1 = 0;
    f.b2 = -f.b0;
    f.a1 = float(2 * (p - r * r) / w);
    f.a2 = float((r * r + p - (p + 1) * r) / w);
}

} // namespace

// ---- FreeverbComb ----

void FreeverbComb::setLength(int len)
{
    // At least one sample, so that the read position differs from the write position.
    length = std::max(len, 1);
    ring.assign(size_t(ringSizeFor(length)), 0.0f);
    mask = int(ring.size()) - 1;
    writePos = 0;
}

void FreeverbComb::setFeedback(float fb, float damp)
{
    feedback = fb;
    damping = damp;
    // Scaling the input by 1 - damp cancels the low-pass's own gain at 0 Hz, where the loop gain
    // is thus fb whatever the damping.
    fbUndamped = (1 - damp) * fb;
}

void FreeverbComb::process(float dst[], const float src[], int nbrSpl)
{
    float* const data = ring.data();
    const int cap = mask + 1;
    // The mask also wraps a negative difference: with 256 slots, position 10 and length 100, -90
    // becomes 166.
    int readPos = (writePos - length) & mask;
    float s = state;
    for (int done = 0; done < nbrSpl;)
    {
        // Up to the next wrap of either position.
        const int run = std::min({nbrSpl - done, cap - writePos, cap - readPos});
        float* const w = data + writePos;
        const float* const r = data + readPos;
        // A run can be longer than the delay; r then reaches samples that w stored earlier in the
        // same run, so the samples must be handled in order.
        for (int i = 0; i < run; ++i)
        {
            const float x = src[done + i];
            const float y = r[i];
            s = damping * s + fbUndamped * y;
            w[i] = x + s;
            dst[done + i] = y;
        }
        done += run;
        writePos = (writePos + run) & mask;
        readPos = (readPos + run) & mask;
    }
    state = s;
}

void FreeverbComb::clearBuffers()
{
    std::fill(ring.begin(), ring.end(), 0.0f);
    writePos = 0;
    state = 0;
}

// ---- FreeverbAllPass ----

void FreeverbAllPass::setLength(int len)
{
    length = std::max(len, 1);
    ring.assign(size_t(ringSizeFor(length)), 0.0f);
    mask = int(ring.size()) - 1;
    writePos = 0;
}

void FreeverbAllPass::process(float buf[], int nbrSpl)
{
    float* const data = ring.data();
    const int cap = mask + 1;
    int readPos = (writePos - length) & mask;
    for (int done = 0; done < nbrSpl;)
    {
        const int run = std::min({nbrSpl - done, cap - writePos, cap - readPos});
        float* const w = data + writePos;
        const float* const r = data + readPos;
        for (int i = 0; i < run; ++i)
        {
            const float x = buf[done + i];
            const float b = r[i];
            // An impulse of 1 comes out as -1 at once, then as 1, 0.5 and 0.25 after one, two and
            // three lengths.
            w[i] = x + 0.5f * b;
            buf[done + i] = b - x;
        }
        done += run;
        writePos = (writePos + run) & mask;
        readPos = (readPos + run) & mask;
    }
}

void FreeverbAllPass::clearBuffers()
{
    std::fill(ring.begin(), ring.end(), 0.0f);
    writePos = 0;
}

// ---- Freeverb ----

Freeverb::Freeverb(piapi::HostInterface& host)
    : EffectShell(host,
                  []
                  {
                      EffectForm f;
                      f.channels = EffectForm::Channels::own;
                      return f;
                  }())
{
    const double defaults[FreeverbDesc::nbrParam] = {0.75, 0.5, 0.5, 0.75, 0.5, 0, 20, 20000};
    for (int i = 0; i < FreeverbDesc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    // Parameters that feed the same derived values share a flag, so a change to several of them
    // costs one recalculation.
    for (int p : {paramWet, paramDry, paramWidth})
        observe(p, flagLevels);
    for (int p : {paramLowCut, paramHighCut})
        observe(p, flagFilter);
    for (int p : {paramReflectivity, paramDamping, paramMode})
        observe(p, flagRoom);
    dsp::mix::MixTable::ensureScalar();
}

int Freeverb::tuningScale(double sampleFreq)
{
    // Delay lengths scale by whole factors only: 48 kHz keeps a factor of 1, 96 kHz gets 2, and
    // low rates stay at 1.
    return std::max(int(std::lround(sampleFreq / 44100.0)), 1);
}

int Freeverb::resetDsp(int maxBlockLen)
{
    const int a = tuningScale(sampleFreq);
    const size_t len = size_t(roundUp4(maxBlockLen));
    for (int c = 0; c < 2; ++c)
    {
        Channel& ch = chn_[c];
        for (int k = 0; k < nbrCombs; ++k)
            ch.combs[k].setLength(a * (combTunings[k] + stereoSpread * c));
        for (int k = 0; k < nbrAllPasses; ++k)
            ch.allPasses[k].setLength(a * allPassTunings[k]);
        ch.input.assign(len, 0.0f);
        ch.reverb.assign(len, 0.0f);
    }
    shared.assign(len, 0.0f);
    // The values take effect in the first block.
    flagLevels.set();
    flagFilter.set();
    flagRoom.set();
    // setLength zeroes the rings but not the combs' low-pass state, which is reset here along with
    // the band filters.
    clearBuffers();
    return 0;
}

void Freeverb::updateParams(bool force)
{
    if (flagLevels.isSet() || force)
    {
        flagLevels.clear();
        const float wet = float(nat(paramWet));
        const float width = float(nat(paramWidth));
        dryGain = float(nat(paramDry));
        // wet1 weighs a channel's own tail and wet2 the opposite one; their sum stays 1.5 wet.
        // Full width gives wet2 = 0, zero width makes both 0.75 wet, hence the same tail on both
        // sides.
        wet1 = 1.5f * wet * (0.5f + width * 0.5f);
        wet2 = 1.5f * wet * (0.5f - width * 0.5f);
    }
    if (flagFilter.isSet() || force)
    {
        flagFilter.clear();
        const double f1 = nat(paramLowCut);
        const double f2 = nat(paramHighCut);
        for (Channel& ch : chn_)
            designBand(ch.band, f1, f2, sampleFreq);
        // The filter is skipped at the ends of the range; the 0.1 % margins keep a rounding error
        // in the value from switching it on.
        bandOn = f1 > 20.02 || f2 < 19980;
    }
    if (flagRoom.isSet() || force)
    {
        flagRoom.clear();
        float fb = float(nat(paramReflectivity));
        // At a damping of 1 the comb's state would hold its old value for good and ignore what the
        // ring delivers.
        float damp = std::min(0.99f, float(nat(paramDamping)));
        inputGain = 0.03f;
        if (natOn(paramMode))
        {
            // Frozen: lossless recirculation, no new input.
            inputGain = 0;
            fb = 1;
            damp = 0;
        }
        for (Channel& ch : chn_)
            for (FreeverbComb& comb : ch.combs)
                comb.setFeedback(fb, damp);
    }
}

void Freeverb::clearBuffers()
{
    for (Channel& ch : chn_)
    {
        for (FreeverbComb& comb : ch.combs)
            comb.clearBuffers();
        for (FreeverbAllPass& ap : ch.allPasses)
            ap.clearBuffers();
        ch.band.clearBuffers();
    }
}

void Freeverb::render(const EffectBlock& b)
{
    const auto& mix = dsp::mix::MixTable::gen;
    const int n = b.nbrSpl;
    if (b.silenceWithoutSource())
        return;
    const int nbrOut = std::min(b.nbrDstChn, 2);
    // With fewer inputs than outputs, both channels work from input 0 and differ only through
    // their comb lengths.
    const bool ownInputs = b.nbrSrcChn >= b.nbrDstChn;
    for (int i = 0; i < nbrOut; ++i)
    {
        Channel& ch = chn_[i];
        const float* const in = b.src[ownInputs ? i : 0];
        float* const input = ch.input.data();
        float* const rev = ch.reverb.data();
        mix.copy1ChnScaled(input, in, n, inputGain);
        // The first comb overwrites rev, so it needs no clearing; the others go through the shared
        // scratch buffer and are added. All tails are finished before any output is written, as an
        // output may replace an input.
        ch.combs[0].process(rev, input, n);
        for (int k = 1; k < nbrCombs; ++k)
        {
            ch.combs[k].process(shared.data(), input, n);
            mix.mix1Chn(rev, shared.data(), n);
        }
        for (FreeverbAllPass& ap : ch.allPasses)
            ap.process(rev, n);
        if (bandOn)
            ch.band.processBlock(rev, rev, n);
    }
    // The dry parts, the right output first: a left output written in place of the only input
    // must not change what the right one reads.
    for (int i = nbrOut - 1; i >= 0; --i)
        mix.copy1ChnScaled(b.dst[i], b.src[ownInputs ? i : 0], n, dryGain);
    if (nbrOut == 2)
    {
        const float m[4] = {wet1, wet2, wet2, wet1};
        mix.mixMatrix(b.dst[0], b.dst[1], chn_[0].reverb.data(), chn_[1].reverb.data(), n, m);
    }
    else
        mix.mix1ChnScaled(b.dst[0], chn_[0].reverb.data(), n, wet1);
    // Copied last, so that further outputs carry the first one's dry and wet parts.
    for (int c = 2; c < b.nbrDstChn; ++c)
        mix.copy1Chn(b.dst[c], b.dst[0], n);
}

} // namespace mfx::pi::fv
