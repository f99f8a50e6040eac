/*
 * Gates one channel piece by piece. analyse fills the band buffers and advances the followers;
 * processGates then turns envelopes into gains, applies them to the same buffers in place and sums
 * the bands. The two are separate so that the caller can average envelopes over the channels in
 * between. Each analyse must be followed by one processGates with the same n, since that leaves
 * the buffers gated. The solo, noise and amount fades carry over from piece to piece.
 */
#include "dsp/shaping/nzbl/NoiseBleachChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace mfx::pi::nzbl
{

namespace
{

// Mean squares below this count as silence in the gate.
constexpr float minNormal = 1.17549435e-38f;
// Follower times of band k: about 2.5 periods of the band's lowest frequency.
constexpr float followerPeriods = 2.546479f;
constexpr float lowestBandFreq = 30;
// These floors take over in the higher bands: the release floor where a band starts above about 51
// Hz, the attack floor above about 509 Hz. Band 0, at 30 Hz, gets about 85 ms for both.
constexpr float minAttack = 0.005f; // s
constexpr float minRelease = 0.05f; // s

float bandFollowerFreq(int k)
{
    // The lowest band has no split below it, so a fixed frequency stands in for its lower edge.
    return k == 0 ? lowestBandFreq : NoiseBleachSplitter::splitFreq(k - 1);
}

// The gain of a band linked to another: x moves from the source's complement (0) through the
// smaller of the two (0.25), the band's own gain (0.5) and the larger (0.75) to the source's
// gain (1).
float linkGain(float own, float src, float x)
{
    // With own 0.8 and src 0.2, x = 0 gives 0.8, 0.125 gives 0.5, 0.25 gives 0.2, 0.5 and 0.75
    // give 0.8, and 1 gives 0.2.
    const float mn = std::min(own, src), mx = std::max(own, src);
    auto blend = [](float u, float v, float t) { return u * (1 - t) + v * t; };
    float g;
    if (x <= 0)
        g = 1 - src;
    else if (x < 0.25f)
        g = blend(1 - src, mn, 4 * x);
    else if (x < 0.5f)
        g = blend(mn, own, 4 * (x - 0.25f));
    else if (x < 0.75f)
        g = blend(own, mx, 4 * (x - 0.5f));
    else if (x < 1)
        g = blend(mx, src, 4 * (x - 0.75f));
    else
        g = src;
    return std::clamp(g, 0.0f, 1.0f);
}

// buf times a gain gliding from g0 at its first sample towards g1 over n samples.
void multRamped(float buf[], int n, float g0, float g1)
{
    // g1 itself is not reached, because the next piece starts from it: 0 to 1 over four samples
    // gives 0, 0.25, 0.5, 0.75.
    const float step = (g1 - g0) / float(n);
    for (int i = 0; i < n; ++i)
        buf[i] *= g0 + float(i) * step;
}

// A fade that moves by step per sample towards target (0 or 1), multiplying buf on the way.
void multFading(float buf[], int n, float& fade, float step, bool up)
{
    float f = fade;
    for (int i = 0; i < n; ++i)
    {
        // The fade moves before it multiplies and stops exactly at 0 or 1, which the callers test
        // for; at 0.001 per sample a full fade takes about 1000 samples.
        f = up ? std::min(1.0f, f + step) : std::max(0.0f, f - step);
        buf[i] *= f;
    }
    fade = f;
}

} // namespace

NoiseBleachSettings NoiseBleachSettings::neutral()
{
    NoiseBleachSettings s{};
    for (int k = 0; k < nbrBands; ++k)
    {
        s.linkSource[k] = noBand;
        s.linkMorph[k] = 0.5f;
        s.bypass[k] = false;
        s.solo[k] = false;
    }
    s.invert = false;
    s.amount = 1;
    s.noiseOut = false;
    s.listen = noBand;
    return s;
}

double NoiseBleachChannel::reset(float rate, bool wantLatency)
{
    sampleFreq = rate;
    invSampleFreq = 1 / rate;
    for (int k = 0; k < nbrBands; ++k)
    {
        dsp::iir::EnvFollowerAR& f = bands[k].follower;
        f.setSampleFreq(rate);
        const float t = followerPeriods / bandFollowerFreq(k);
        f.setTimes(std::max(minAttack, t), std::max(minRelease, t));
    }
    const double latency = splitter.design(wantLatency ? 700.0 : -1.0, rate, damping0, damping1);
    std::fill(std::begin(soloFade), std::end(soloFade), 1.0f);
    noiseFade = 1;
    // Starting from 0, the gates take hold gradually after a reset instead of closing at once.
    amount = 0;
    clearBuffers();
    return latency;
}

void NoiseBleachChannel::analyse(const float src[], int n, float eOld[nbrBands],
                                 float eNew[nbrBands])
{
    float* out[nbrBands];
    for (int k = 0; k < nbrBands; ++k)
        out[k] = bands[k].buf;
    splitter.process(out, src, n);
    for (int k = 0; k < nbrBands; ++k)
    {
        const float* b = bands[k].buf;
        // Four partial sums: a single one would wait on each addition.
        float acc[4] = {0, 0, 0, 0};
        int i = 0;
        for (; i + 4 <= n; i += 4)
            for (int j = 0; j < 4; ++j)
                acc[j] += b[i + j] * b[i + j];
        for (; i < n; ++i)
            acc[0] += b[i] * b[i];
        // n must be above 0 here. The follower gets one mean per piece, not one value per sample.
        const float ms = ((acc[0] + acc[1]) + (acc[2] + acc[3])) / float(n);
        // The state must be read before the follower advances: it is the level at which the
        // previous piece ended, so the gain ramps join up.
        eOld[k] = bands[k].follower.state;
        eNew[k] = bands[k].follower.processConst(ms, n);
    }
}

float NoiseBleachChannel::gateGainAt(float e, float threshold)
{
    // A threshold of 0 never closes the gate.
    if (!(threshold > 0))
        return 1;
    const float rms = (e < minNormal) ? 0.0f : std::sqrt(e);
    // The gate is shut at or below the threshold and fully open from 20 times it. At 10 times the
    // threshold, depth is (2 - 1) / 19, about 0.053, and the gain about 0.81.
    const float depth = std::max(0.0f, (threshold / std::max(rms, threshold) * rangeFactor - 1) /
                                           (rangeFactor - 1));
    const float open = 1 - depth;
    return (open * open) * (open * open);
}

void NoiseBleachChannel::processGates(float dst[], float noise[], float listen[], float passed[],
                                      int n, const NoiseBleachSettings& s,
                                      const float eOld[nbrBands], const float eNew[nbrBands],
                                      Meters& meters)
{
    const bool noiseOn = noise != nullptr && s.noiseOut;
    float gOld[nbrBands], gNew[nbrBands];
    for (int k = 0; k < nbrBands; ++k)
    {
        gOld[k] = gateGainAt(eOld[k], bands[k].threshold);
        gNew[k] = gateGainAt(eNew[k], bands[k].threshold);
        meters.gateGain[k] = gNew[k];
    }

    // Amount: the gates open towards 1 as it falls.
    const bool amountOff = s.amount == 0 && amount == 0;
    if (amountOff)
    {
        std::fill(std::begin(gOld), std::end(gOld), 1.0f);
        std::fill(std::begin(gNew), std::end(gNew), 1.0f);
    }
    else if (s.amount < 1 || amount < 1)
    {
        // The start gains use the amount before it moves and the end gains the amount after, so
        // the ramp covers the change. A piece of 64 samples moves it by at most 0.064.
        for (float& g : gOld)
            g = amount * g + (1 - amount);
        const float move = fadeStep * float(n);
        amount = (amount < s.amount) ? std::min(s.amount, amount + move)
                                     : std::max(s.amount, amount - move);
        for (float& g : gNew)
            g = amount * g + (1 - amount);
    }

    float fOld[nbrBands], fNew[nbrBands];
    for (int k = 0; k < nbrBands; ++k)
    {
        fOld[k] = gOld[k];
        fNew[k] = gNew[k];
        const int src = s.linkSource[k];
        if (!amountOff && src != NoiseBleachSettings::noBand && s.linkMorph[k] != 0.5f)
        {
            const float x = std::clamp(s.linkMorph[k], 0.0f, 1.0f);
            // The source's gain is taken from before its own link, so chained links do not
            // compound and the order of the bands does not matter.
            fOld[k] = linkGain(gOld[k], gOld[src], x);
            fNew[k] = linkGain(gNew[k], gNew[src], x);
        }
        // Stored before bypass and inversion, so the meter shows neither.
        meters.finalGain[k] = fNew[k];
        if (s.bypass[k])
            fOld[k] = fNew[k] = 1;
        if (s.invert)
        {
            fOld[k] = 1 - fOld[k];
            fNew[k] = 1 - fNew[k];
        }
    }

    // This sum has to be taken before the loop below scales the buffers in place.
    if (passed != nullptr)
    {
        std::memcpy(passed, bands[0].buf, sizeof(float) * size_t(n));
        for (int k = 1; k < nbrBands; ++k)
            for (int i = 0; i < n; ++i)
                passed[i] += bands[k].buf[i];
    }
    for (int k = 0; k < nbrBands; ++k)
    {
        float* b = bands[k].buf;
        if (listen != nullptr && k == s.listen)
            std::memcpy(listen, b, sizeof(float) * size_t(n));
        // The removed part is computed from this ungated copy, as the next step overwrites the
        // band.
        if (noiseOn)
            std::memcpy(kept[k], b, sizeof(float) * size_t(n));
        if (fOld[k] != 1 || fNew[k] != 1)
            multRamped(b, n, fOld[k], fNew[k]);
    }

    // Solo: the bands not soloed fade out, the others (all of them once none is) fade in.
    bool anySolo = false, anyFaded = false;
    for (int k = 0; k < nbrBands; ++k)
    {
        anySolo = anySolo || s.solo[k];
        anyFaded = anyFaded || soloFade[k] < 1;
    }
    // After the last solo is released this stays true until every band has faded back to 1.
    const bool soloActive = !amountOff && (anySolo || anyFaded);
    if (soloActive)
    {
        for (int k = 0; k < nbrBands; ++k)
        {
            float* b = bands[k].buf;
            const bool up = s.solo[k] || !anySolo;
            if (!up && soloFade[k] <= 0)
            {
                std::fill(b, b + n, 0.0f);
                meters.finalGain[k] = 0;
                meters.gateGain[k] = 0;
            }
            else if (!(up && soloFade[k] >= 1))
                multFading(b, n, soloFade[k], fadeStep, up);
        }
    }
    else
        std::fill(std::begin(soloFade), std::end(soloFade), 1.0f);

    std::memcpy(dst, bands[0].buf, sizeof(float) * size_t(n));
    for (int k = 1; k < nbrBands; ++k)
        for (int i = 0; i < n; ++i)
            dst[i] += bands[k].buf[i];

    if (!noiseOn)
        return;
    // The removed part: each band's complement, faded out while solo is active.
    alignas(16) float nf[maxPiece];
    std::fill(nf, nf + n, 1.0f);
    // Taken before the fade moves, so a piece in which the fade reaches 0 is still written out.
    const bool silent = noiseFade <= 0 && soloActive;
    // The fade is rendered once into nf and shared by all bands; running it for each band would
    // advance noiseFade eight times per piece.
    if (!(noiseFade >= 1 && !soloActive))
        multFading(nf, n, noiseFade, fadeStep, !soloActive);
    std::fill(noise, noise + n, 0.0f);
    if (silent)
        return;
    for (int k = 0; k < nbrBands; ++k)
    {
        float* c = kept[k];
        // The complement follows bypass and inversion too: a bypassed band has gain 1 and adds
        // nothing to the noise, unless inversion turns that round.
        const float cOld = 1 - fOld[k], cNew = 1 - fNew[k];
        if (cOld != 1 || cNew != 1)
            multRamped(c, n, cOld, cNew);
        for (int i = 0; i < n; ++i)
            noise[i] += c[i] * nf[i];
    }
}

// The fades and the smoothed amount keep their values here; only reset restarts them.
void NoiseBleachChannel::clearBuffers()
{
    splitter.clearBuffers();
    for (NoiseBleachBand& b : bands)
        b.follower.clearBuffers();
}

} // namespace mfx::pi::nzbl
