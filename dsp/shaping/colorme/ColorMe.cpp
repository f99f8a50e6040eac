/*
 * Turns the morph position into up to three formant frequencies and filters two channels with
 * resonant peaks placed there. Parameter changes raise one of two flags; the update reads the
 * flagged group, then redesigns the sections and the output gain. Both channels get the same
 * coefficients but keep their own filter states. A reset sets the rate first, because the design
 * divides by it.
 */
#include "dsp/shaping/colorme/ColorMe.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::colorme
{

namespace
{

// Formants 1 to 3 of the ten vowel types ("i", "é", "è", "a", "u", "eu", "œ", "ou", "au",
// "o") in the three sets ("Call", "GD", "G&A"): [set][type][formant], Hz.
constexpr float formants[ColorMe::nbrSets][ColorMe::nbrTypes][ColorMe::nbrFormants] = {
    {{306, 2456, 3389},
     {417, 2351, 3128},
     {660, 2080, 2954},
     {788, 1503, 2737},
     {305, 2046, 2535},
     {469, 1605, 2581},
     {647, 1690, 2753},
     {311, 804, 2485},
     {461, 855, 2756},
     {634, 1180, 2690}},
    {{275, 2585, 3815},
     {405, 2553, 3346},
     {614, 2306, 3137},
     {830, 1438, 2900},
     {276, 2091, 2579},
     {409, 1599, 2703},
     {599, 1678, 2843},
     {291, 779, 2648},
     {415, 842, 2862},
     {595, 1144, 2907}},
    {{348, 2365, 3130},
     {423, 2176, 2860},
     {526, 2016, 2800},
     {685, 1677, 2735},
     {371, 2063, 2745},
     {420, 1693, 2687},
     {436, 1643, 2715},
     {404, 1153, 2742},
     {438, 1140, 2790},
     {528, 1347, 2743}},
};

constexpr float twoPi = 6.2831853f;

} // namespace

ColorMe::ColorMe(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramMorph, 0);
    setDefaultNat(paramReso, 10);
    setDefaultNat(paramQ, 10);
    setDefaultNat(paramTranspose, 0);
    setDefaultNat(paramNbrFormants, 3);
    setDefaultNat(paramNbrVowels, 2);
    for (int k = 1; k <= ColorMeDesc::nbrVowels; ++k)
    {
        setDefaultNat(vowelType(k), k - 1); // "i", "é", "è", "a"
        setDefaultNat(vowelSet(k), 0);
        observe(vowelType(k), flagB);
        observe(vowelSet(k), flagB);
    }
    // The first five parameters share one flag; the vowel count goes with the vowel choices, as it
    // shapes the sequence.
    for (int p = paramMorph; p <= paramNbrFormants; ++p)
        observe(p, flagA);
    observe(paramNbrVowels, flagB);
    for (int p = paramMorph; p <= paramTranspose; ++p)
        setRampTime(p, 0.01);
}

// Indexes out of range are clamped to the nearest entry, so the table is never read outside its
// bounds.
float ColorMe::formantFreq(int set, int type, int f)
{
    return formants[std::clamp(set, 0, nbrSets - 1)][std::clamp(type, 0, nbrTypes - 1)]
                   [std::clamp(f, 0, nbrFormants - 1)];
}

int ColorMe::resetDsp(int)
{
    fs = float(sampleFreq);
    // Clears the coefficients too, whereas clearBuffers() resets only the states.
    for (auto& b : bank)
        b->setNeutral();
    flagA.set();
    flagB.set();
    updateParams(true);
    clearBuffers();
    return 0;
}

// Values of a group whose flag is down are kept from the last update, and the design runs on both
// groups together since the frequencies depend on each.
void ColorMe::updateParams(bool force)
{
    if (!flagA.isSet() && !flagB.isSet() && !force)
        return;
    if (flagA.isSet() || force)
    {
        flagA.clear();
        morph = float(nat(paramMorph));
        reso = float(nat(paramReso));
        sel = float(nat(paramQ));
        // Semitones to a frequency ratio: 12 gives 2, -12 gives 0.5.
        transpose = dsp::fastExp2(float(nat(paramTranspose)) / 12);
        nbrActive = std::clamp(natInt(paramNbrFormants), 2, nbrFormants);
    }
    if (flagB.isSet() || force)
    {
        flagB.clear();
        nbrVowels = std::clamp(natInt(paramNbrVowels), 2, ColorMeDesc::nbrVowels);
        for (int k = 1; k <= ColorMeDesc::nbrVowels; ++k)
        {
            vowType[k - 1] = std::clamp(natInt(vowelType(k)), 0, nbrTypes - 1);
            vowSet[k - 1] = std::clamp(natInt(vowelSet(k)), 0, nbrSets - 1);
        }
    }
    designSections();
}

void ColorMe::designSections()
{
    // The position along the sequence: with four vowels, a morph of 0.5 gives 1.5, halfway between
    // the second and third. At 1 it lands on the last vowel with t at 0, so the upper neighbour
    // has no weight.
    const float a = float(nbrVowels - 1) * std::clamp(morph, 0.0f, 1.0f);
    const int lower = std::min(int(std::floor(a)), ColorMeDesc::nbrVowels - 1);
    const int upper = std::min(lower + 1, ColorMeDesc::nbrVowels - 1);
    const float t = a - float(lower);
    const float k = 1 / sel;
    for (int i = 0; i < nbrActive; ++i)
    {
        const float f0 = formantFreq(vowSet[lower], vowType[lower], i);
        // Formants are blended linearly in Hz: halfway from 306 to 417 is 361.5.
        const float f1 = formantFreq(vowSet[upper], vowType[upper], i);
        // Kept below Nyquist at any rate and transposition.
        const float f = std::min((f0 + (f1 - f0) * t) * transpose, 0.49f * fs);
        const float w = twoPi * f / fs;
        const float s = std::sin(w);
        const float h = std::sin(0.5f * w);
        const float c = 2 * h * h; // 1 - cos(w) without the cancellation
        // Common denominator of the trapezoidal section. Writing it with the sine and 1 - cos(w)
        // avoids a tangent, which would grow without bound near Nyquist.
        const float d = 1 / (s * k + 2);
        for (auto& b : bank)
        {
            b->a0[i] = d * s;
            b->a1[i] = -(c + s * k) * d;
            b->a2[i] = c * d;
            // The band output peaks at 1 / k, so the section's gain at its centre is 1 + (reso -
            // 1), that is reso itself. At a resonance of 1 the section is flat.
            b->a4[i] = (reso - 1) * k;
        }
    }
    // The formants left out, and the fourth section, pass the signal.
    for (int i = nbrActive; i < FormantBank::nbrSections; ++i)
        for (auto& b : bank)
            b->a4[i] = 0;
    // Offsets the level added by the peaks: exactly 1 at a resonance of 1, about 0.32 when
    // resonance and selectivity are both 10. With resonance at 1 or more the denominator is at
    // least 1.
    outGain = reso * (sel * (reso - 1) + 1) / ((reso - 1) * reso * (3 * reso + 2) + 1);
}

void ColorMe::clearBuffers()
{
    // Coefficients stay, so the filter goes on with the same formants from silence.
    for (auto& b : bank)
        b->clearStates();
}

void ColorMe::render(const EffectBlock& b)
{
    // There are two banks, so no more than two channels are filtered.
    const int n = std::min(b.nbrChn(), int(nbrChannels));
    for (int c = 0; c < n; ++c)
    {
        float* dst = b.dst[c];
        bank[c]->processFormants(dst, b.src[c], b.nbrSpl);
        for (int i = 0; i < b.nbrSpl; ++i)
            dst[i] *= outGain;
    }
    // Channels past the two copy the first, as the outputs past the inputs do.
    for (int c = n; c < b.nbrChn(); ++c)
        std::copy(b.dst[0], b.dst[0] + b.nbrSpl, b.dst[c]);
}

} // namespace mfx::pi::colorme
