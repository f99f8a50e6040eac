/*
 * Runs a Direct Form 1 biquad on a two-entry circular history and a one-pole high-pass, and
 * computes coefficients for two further second-order filters. Filter memories persist between
 * blocks until clearBuffers, so a signal may be cut into blocks of any length.
 */
#include "dsp/framework/iir/Sections.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/ApproxRecip.h"

#include <cassert>
#include <cmath>

namespace mfx::dsp::iir
{

float BiquadDf1::step(float x)
{
    const int older = 1 - index;
    const float y =
        b0 * x + b1 * xHist[index] + b2 * xHist[older] - a1 * yHist[index] - a2 * yHist[older];
    // The new sample replaces the oldest one and index moves to it, so no history is shifted. Both
    // old values must already have been used in y.
    xHist[older] = x;
    yHist[older] = y;
    index = older;
    return y;
}

void BiquadDf1::processBlock(float dst[], const float src[], int nbrSpl)
{
    int i = 0;
    // One single step brings index back to 0, so that every pair below starts from the same slot.
    if (index == 1 && i < nbrSpl)
    {
        dst[i] = step(src[i]);
        ++i;
    }
    // Pairs leave the index where it was.
    for (; i + 1 < nbrSpl; i += 2)
    {
        dst[i] = step(src[i]);
        dst[i + 1] = step(src[i + 1]);
    }
    if (i < nbrSpl)
        dst[i] = step(src[i]);
}

void BiquadDf1::clearBuffers()
{
    xHist[0] = xHist[1] = 0;
    yHist[0] = yHist[1] = 0;
    index = 0;
}

void OnePoleHpf::setSampleFreq(double fs)
{
    assert(fs > 0);
    sampleFreq = float(fs);
    invSampleFreq = float(1.0 / fs);
    updateCoefs();
}

void OnePoleHpf::setFreq(float f)
{
    assert(f > 0);
    freq = f;
    // Until a sample rate is set the frequency is only stored; setSampleFreq then computes the
    // coefficients.
    if (sampleFreq > 0)
        updateCoefs();
}

void OnePoleHpf::updateCoefs()
{
    const float k = fastCot(freq * invSampleFreq);
    const float inv = approxRecipRefined(1 + k);
    b0 = k * inv;
    // The exact negative of b0, so a constant input cancels.
    b1 = -k * inv;
    a1 = (1 - k) * inv;
}

void OnePoleHpf::processBlock(float dst[], const float src[], int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
        dst[i] = processSample(src[i]);
}

void OnePoleHpf::clearBuffers()
{
    x1 = 0;
    y1 = 0;
}

void HighPass2Damped::updateCoefs()
{
    const double pi = 3.14159265358979323846;
    const double sq8 = 2.82842712474619;
    const double a = std::tan(pi * double(freq) / double(sampleFreq));
    const double b = 1 + sq8 * a + a * a;
    // The normaliser 1 / b is split into two factors r: c0 holds both, c1 and c2 one each. At a
    // quarter of the sample rate a = 1, b = 4.828 and c0 = 0.207.
    const double r = 1 / std::sqrt(b);
    c0 = float(r * r);
    c1 = float(sq8 * r);
    c2 = float(2 * a * r);
}

void svfCoefsFromSine(float& g0, float& g1, float& g2, double f, float k)
{
    const double w = 3.14159265358979323846 * f;
    const float s1 = float(std::sin(w));
    const float s2 = float(std::sin(2 * w));
    // With g = tan(w) and D = 1 + g (g + k), the results equal g / D, 1 / D - 1 and g^2 / D. The
    // sine form stays finite at f = 0.5, giving about 0, -1 and 1.
    const float e = 1 / (s2 * k + 2);
    g0 = s2 * e;
    g1 = (-2 * s1 * s1 - s2 * k) * e;
    g2 = 2 * s1 * s1 * e;
}

} // namespace mfx::dsp::iir
