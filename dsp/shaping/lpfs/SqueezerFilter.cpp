/*
 * Turns frequency, resonance and colour into coefficients and runs blocks through four one-pole
 * stages closed by a saturated feedback. The setters store their values and refresh what depends
 * on them, while process works on local copies of the memory and writes them back at the end, so
 * state carries from block to block.
 */
#include "dsp/shaping/lpfs/SqueezerFilter.h"

namespace mfx::pi::lpfs
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float minStep = 0.0009765625f; // 2^-10
} // namespace

SqueezerFilter::Record::Record()
{
    computeCoefs(rate, freq, reso);
    curGain = targetGain;
}

void SqueezerFilter::Record::computeCoefs(float sampleRate, float frequency, float resonance)
{
    const float d = frequency / sampleRate;
    R = 11 * resonance / (((8 * d + 5) * d + 6) * d + 2);
    const float f = float(std::tan(pi * double(d)));
    // Equals f / (1 + f), and needs a frequency above 0. At a quarter of the rate f is 1, which
    // gives G = 0.5 and P = 0.
    G = 1 / (1 / f + 1);
    P = (1 - 1 / f) * G;
    const float e = d - 0.25f;
    targetGain = (24 * e * e + 0.5f) * resonance + (1 - resonance);
}

void SqueezerFilter::Record::updateThreshold(bool folds)
{
    if (!folds)
        return;
    // At full colour and resonance this is 1.25 - 1 - 0.125 = 0.125, so the reciprocal stays
    // finite over the parameter range.
    a = 1.25f - color - reso * 0.125f;
    invA = 1 / a;
    twoA = 2 * a;
}

void SqueezerFilter::Record::setFreqReso(float frequency, float resonance, bool folds)
{
    freq = frequency;
    reso = resonance;
    computeCoefs(rate, freq, reso);
    updateThreshold(folds);
}

void SqueezerFilter::Record::setColor(float c, bool folds)
{
    color = c;
    // Colour 0 would make invStep infinite; with the floor it stays finite, and amount is 0 there,
    // so the quantised signal has no weight.
    step = std::max(minStep, c);
    invStep = 1 / step;
    const float o = 1 - c;
    amount = (1 - o * o * o) * 1.5f;
    updateThreshold(folds);
}

void SqueezerFilter::Record::clearBuffers()
{
    y1 = y2 = y3 = y4 = 0;
    prevIn = 0;
    curGain = targetGain;
}

template <int F> void SqueezerFilter::Record::process(float buf[], int n)
{
    float s1 = y1, s2 = y2, s3 = y3, s4 = y4, xp = prevIn, gain = curGain;
    for (int i = 0; i < n; ++i)
    {
        gain += (targetGain - gain) * gainSmooth;
        const float x = buf[i] - feedback(s4);
        if constexpr (F == Fold_HARD)
            s3 = foldHard(s3, a);
        else if constexpr (F == Fold_SOFT)
            s3 = foldSoft(s3, a, invA, twoA);
        // Taken before the stages are overwritten, because each stage adds its input's new and
        // previous values.
        const float t1 = limit(s1);
        const float t2 = limit(s2);
        const float t3 = limit(s3);
        const float t4 = limit(s4);
        s1 = (x + xp) * G - P * t1;
        s2 = (s1 + t1) * G - P * t2;
        s3 = (s2 + t2) * G - P * t3;
        s4 = (s3 + t3) * G - P * t4;
        xp = x;
        buf[i] = s4 * gain;
    }
    y1 = s1;
    y2 = s2;
    y3 = s3;
    y4 = s4;
    prevIn = xp;
    curGain = gain;
}

void SqueezerFilter::Record::processHardFold(float buf[], int n)
{
    process<Fold_HARD>(buf, n);
}

void SqueezerFilter::Record::processSoftFold(float buf[], int n)
{
    process<Fold_SOFT>(buf, n);
}

void SqueezerFilter::Record::processNoFold(float buf[], int n)
{
    process<Fold_NONE>(buf, n);
}

SqueezerFilter::SqueezerFilter() = default;

} // namespace mfx::pi::lpfs
