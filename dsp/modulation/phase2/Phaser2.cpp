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

// A soft saturation around the 0.1 offset added to the chain's input, 0 there, so that silence
// stays silent.
inline float saturate(float x)
{
    const float e = std::clamp(x, -1.875f, 1.875f);
    return e + e * e * (0.016181728f * e * e - 0.18962963f) - 0.09810533f;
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
        c.prevIn = 0;
        c.fdbk = 0;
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
        float prevIn = st.prevIn;
        float fdbk = st.fdbk;
        for (int j = 0; j < k; ++j)
        {
            const float c = c0 + dc * float(j);
            const float s = saturate(fdbk * fdbkLevel + src[j] + 0.1f);
            float in = s;
            float prev = prevIn;
            for (int i = 0; i < cells; ++i)
            {
                const float old = mem[i];
                const float y = (in - old) * c + prev;
                mem[i] = y;
                prev = old;
                in = y;
            }
            prevIn = s;
            wet[size_t(j)] = in;
            fdbk = mem[tap];
        }
        st.prevIn = prevIn;
        st.fdbk = fdbk;
        dsp::mix::MixTable::gen.crossfadeRamped(b.dst[ch], src, wet.data(), k, mixPrev, mix);
    }
    for (int ch = n; ch < b.nbrChn(); ++ch)
        dsp::mix::MixTable::gen.copy1Chn(b.dst[ch], b.dst[0], k);
    coef = c1;
    mixPrev = mix;
}

} // namespace mfx::pi::phase2
