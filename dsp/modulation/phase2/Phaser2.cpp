#include "dsp/modulation/phase2/Phaser2.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::phase2
{

namespace
{

EffectForm form()
{
    EffectForm f;
    f.ramps = EffectForm::Ramps::perChunk;
    f.chunk = 64;
    return f;
}

// The soft saturation of the chain's input, run around a 0.1 offset for its even harmonics. The
// curve e - b e^2 + a e^4 compresses above 0 but steepens below it, where it would give the loop
// a gain above 1 (and a resting point at its lower end from a feedback of 0.81 up); the negative
// side mirrors the positive one instead, so the slope never exceeds 1 and the loop decays.
constexpr float bendB = 0.18962963f;
constexpr float bendA = 0.016181728f;
constexpr float bendMax = 1.875f;
constexpr float rest = 0.1f;

inline float bend(float x)
{
    const float e = std::clamp(x, -bendMax, bendMax);
    return e - e * std::fabs(e) * (bendB - bendA * e * e);
}

const float bendAtRest = bend(rest);

// bend(rest + u) - bend(rest): 0 for silence, and as a multiple of u on the positive side, so
// that a small u is not lost in the offset and a decay runs on down to nothing.
inline float bendFromRest(float u)
{
    const float e = rest + u;
    if (e < 0 || e > bendMax)
        return bend(e) - bendAtRest;
    constexpr float r2 = rest * rest;
    return u * (1 - bendB * (2 * rest + u) +
                bendA * (4 * r2 * rest + u * (6 * r2 + u * (4 * rest + u))));
}

// The saturation makes DC of its own: a high-pass below the audible band follows it, in the loop
// and in the wet path.
constexpr float dcCutoff = 5; // Hz

// What is left of a decay below this is set to 0, so that the tail ends in silence and never in
// subnormals.
constexpr float tiny = 1e-20f;

inline void flushTiny(float& v)
{
    if (std::fabs(v) < tiny)
        v = 0;
}

} // namespace

Phaser2::Phaser2(piapi::HostInterface& host) : EffectShell(host, form())
{
    const double defaults[Phaser2Desc::nbrParam] = {
        1, 0.5, 0, 2, 320, 2560, 4,
        // waveform (triangle), sample and hold, smoothing, chaos, phase distortion amount and
        // offset, sign, polarity, variations, phase set
        1, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < Phaser2Desc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    for (int p : {paramMinFreq, paramMaxFreq})
        observe(p, flagA);
    for (int p : {paramMix, paramFeedback, paramStages, paramFeedbackSource})
        observe(p, flagB);
    flagA.addObserver(flagRoot);
    flagB.addObserver(flagRoot);
    lfoGroups.observe(params, paramSpeed, paramLfoBase, flagRoot);
    setRampTime(paramMix, 0.01);
    log2Min = dsp::fastLog2(350);
    log2Max = dsp::fastLog2(2000);
    // Room for every stage count from the start, so that no change allocates.
    for (Channel& c : chn)
    {
        c.mem.reserve(maxCells);
        c.mem.assign(size_t(nbrCells), 0.0f);
    }
}

float Phaser2::coefFor(float hz) const
{
    const float k = dsp::fastCot(hz * invSampleFreq);
    return (1 - k) * dsp::iir::approxRecipRefined(1 + k);
}

int Phaser2::resetDsp(int maxBlockLen)
{
    invSampleFreq = float(1.0 / sampleFreq);
    lfo.setSampleFreq(sampleFreq);
    for (Channel& c : chn)
    {
        c.dcBlock.setSampleFreq(sampleFreq);
        c.dcBlock.setFreq(dcCutoff);
    }
    wet.assign(size_t((maxBlockLen + 3) & ~3), 0.0f);
    flagA.set();
    flagB.set();
    lfoGroups.raiseAll();
    updateParams(true);
    clearBuffers();
    return 0;
}

void Phaser2::updateParams(bool force)
{
    if (!flagRoot.isSet() && !force)
        return;
    flagRoot.clear();
    if (flagB.isSet() || force)
    {
        flagB.clear();
        mix = float(nat(paramMix));
        fdbkLevel = float(nat(paramFeedback));
        const int cells = 2 * std::clamp(natInt(paramStages), 1, maxCells / 2);
        if (cells != nbrCells)
        {
            nbrCells = cells;
            for (Channel& c : chn)
                c.mem.resize(size_t(cells), 0.0f); // within the reserved room
        }
        fdbkTap = std::clamp(natInt(paramFeedbackSource), 1, nbrCells);
    }
    if (flagA.isSet() || force)
    {
        flagA.clear();
        log2Min = dsp::fastLog2(float(nat(paramMinFreq)));
        log2Max = dsp::fastLog2(float(nat(paramMaxFreq)));
    }
    dsp::ctrl::lfo::LfoModule* const lfos[1] = {&lfo};
    lfoGroups.update(params, lfos, 1, force);
}

void Phaser2::clearBuffers()
{
    lfo.clearBuffers();
    for (Channel& c : chn)
    {
        std::fill(c.mem.begin(), c.mem.end(), 0.0f);
        c.fdbk = 0;
        c.dcBlock.clearBuffers();
    }
    snap = true;
}

void Phaser2::render(const EffectBlock& b)
{
    const int k = b.nbrSpl;
    lfo.tick(k);
    const float v = float(lfo.getVal());
    const float m = (v + 1) * 0.5f * (log2Max - log2Min) + log2Min;
    const float c1 = coefFor(dsp::fastExp2(m));
    if (snap || (b.first && isJumpRequested()))
    {
        // After a clear or a jump of the ramps, nothing glides from the values before.
        snap = false;
        coef = c1;
        mixPrev = mix;
    }
    const float c0 = coef;
    const float dc = (c1 - c0) / float(k);

    const int n = std::min(b.nbrChn(), 2);
    for (int ch = 0; ch < n; ++ch)
    {
        Channel& st = chn[ch];
        const float* const src = b.src[ch];
        float* const mem = st.mem.data();
        const int cells = nbrCells;
        const int tap = fdbkTap - 1;
        float fdbk = st.fdbk;
        for (int j = 0; j < k; ++j)
        {
            const float c = c0 + dc * float(j);
            const float d = std::sqrt(std::max(1 - c * c, 0.0f));
            float in = st.dcBlock.processSample(bendFromRest(fdbk * fdbkLevel + src[j]));
            // (c + z^-1) / (1 + c z^-1) in normalised lattice form: (in, w) turn by an
            // orthogonal matrix, whatever c does from one sample to the next.
            for (int i = 0; i < cells; ++i)
            {
                const float w = mem[i];
                mem[i] = d * in - c * w;
                in = c * in + d * w;
                if (i == tap)
                    fdbk = in;
            }
            wet[size_t(j)] = in;
        }
        for (int i = 0; i < cells; ++i)
            flushTiny(mem[i]);
        flushTiny(fdbk);
        flushTiny(st.dcBlock.x1);
        flushTiny(st.dcBlock.y1);
        st.fdbk = fdbk;
        dsp::mix::MixTable::gen.crossfadeRamped(b.dst[ch], src, wet.data(), k, mixPrev, mix);
    }
    for (int ch = n; ch < b.nbrChn(); ++ch)
        dsp::mix::MixTable::gen.copy1Chn(b.dst[ch], b.dst[0], k);
    coef = c1;
    mixPrev = mix;
}

} // namespace mfx::pi::phase2
