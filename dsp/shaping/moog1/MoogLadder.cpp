/*
 * Derives the ladder's coefficients from rate, cutoff, resonance and scale. Setters that touch the
 * kernel coefficients mark the record dirty, and the process methods call updateCoefs once before
 * they run. setMaxFreq reads the inverse rate and the scale, so both have to be set before it.
 */
#include "dsp/shaping/moog1/MoogLadder.h"

namespace mfx::pi::moog1
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float ln2 = 0.6931472f;
} // namespace

MoogLadderState::MoogLadderState()
{
    gMax = float(std::tan(0.49 * pi));
    GMax = gMax / (1 + gMax);
}

void MoogLadderState::setSampleFreq(double fs)
{
    sampleFreq = float(fs);
    invSampleFreq = float(1 / fs);
    // C(4, 1..4)
    binom[0] = 4;
    binom[1] = 6;
    binom[2] = 4;
    binom[3] = 1;
    clearBuffers();
    dirty = true;
}

void MoogLadderState::setScale(float sc)
{
    scale = sc;
    halfScale = sc * 0.5f;
    invScale = 1 / sc;
    outGain = std::min(k, kMax) * gainComp + 1;
    outScale = outGain * scale;
    dirty = true;
}

void MoogLadderState::setMaxFreq(float maxFreq)
{
    gMax = float(std::tan(pi * double(maxFreq) * double(invSampleFreq)));
    GMax = (1 - 1 / (gMax + 1)) * scale;
}

void MoogLadderState::setReso(float reso)
{
    // Not clamped: the parameter's range (up to 1.5) drives k beyond kMax; only the output gain
    // is limited.
    k = kMax * reso;
    const float x = std::pow(k, 0.25f);
    // The compensation is 1 at k = 0 and again at k = 4, where x equals 2 cos(pi / 4). In between
    // d falls no lower than 0.5 (at k = 0.25), so the square root and the reciprocal are well
    // defined.
    const double d = (double(x) - 2 * std::cos(pi / 4)) * double(x) + 1;
    resoComp = float(std::sqrt(d));
    invResoComp = 1 / resoComp;
    outGain = std::min(k, kMax) * gainComp + 1;
    outScale = outGain * scale;
    dirty = true;
}

void MoogLadderState::setGainComp(float gc)
{
    gainComp = gc;
    outGain = std::min(k, kMax) * gainComp + 1;
    outScale = outGain * scale;
    dirty = true;
}

void MoogLadderState::updateCoefs()
{
    const float w = float(pi) * cutoff * invSampleFreq;
    const float w2 = w * w;
    // A 7th-order sine series in place of the tangent.
    const float sn = w * (1 - w2 * (1.0f / 6 - w2 * (1.0f / 120 - w2 * (1.0f / 5040))));
    // The positive root is the cosine only up to a quarter turn, that is for a cutoff up to half
    // the rate.
    const float cs = std::sqrt(1 - sn * sn);
    g = sn / cs * invResoComp;
    gFm = (g * g + 1) * w * ln2;
    const float l = 1 / (g + 1);
    G = g * 2 * halfScale * l;
    GFm = gFm * 2 * halfScale * l;
    const float a = 1 - l;
    const float r = k * (a * a) * (a * a);
    const float q = (g - 1) * l;
    float qn = 1;
    // qn holds q to the power j + 1, so the first pass gives fbOut[0] = -4 (r + q) and the last
    // uses q^4.
    for (int j = 0; j < nbrStages; ++j)
    {
        qn *= q;
        fbIn[j] = -float(binom[j]) * r;
        fbOut[j] = -float(binom[j]) * r - float(binom[j]) * qn;
    }
    inGain = -invScale * (1 / (r + 1));
    dirty = false;
}

void MoogLadderState::clearBuffers()
{
    std::fill(s, s + nbrStages, 0.0f);
    std::fill(c, c + nbrStages, 0.0f);
    std::fill(p, p + nbrStages, 0.0f);
}

} // namespace mfx::pi::moog1
