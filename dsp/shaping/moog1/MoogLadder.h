#pragma once

#include <algorithm>
#include <cmath>
#include <ratio>
#include <type_traits>

// The four-stage transistor-ladder model of the ladder filter: trapezoidal (zero-delay) one-pole
// stages with a square-linear soft clipper in each, a resonance-dependent cutoff compensation
// that keeps the resonance peak at the cutoff, and a closed-form prediction of the feedback that
// resolves the delay-free loop. A shaper in the feedback path gives the variants.
namespace mfx::pi::moog1
{

// Identity on [-0.5, 0.5], a quadratic knee to +/-1 at +/-1.5 (slope 0 there), +/-1 beyond.
struct WsSqLin
{
    static float process(float x)
    {
        const float a = std::clamp(x, -1.5f, 1.5f);
        const float b = std::clamp(x, -0.5f, 0.5f); // equals clamping a, without waiting on it
        const float d = a - b;
        return (1 - std::fabs(d) * 0.5f) * d + b;
    }
};

struct WsBypass
{
    static float process(float x) { return x; }
};

// Quantises to steps of 1/R (ties to even); B is kept for the shaper family's signature.
template <class R, int B> struct WsBitcrush
{
    static float process(float x)
    {
        constexpr float scale = float(R::num) / float(R::den);
        return std::nearbyint(x * scale) * (1 / scale);
    }
};

// Turns the sign of the values whose magnitude lies in [Lo, Hi).
template <class Lo, class Hi> struct WsNegCond
{
    static float process(float x)
    {
        constexpr float lo = float(Lo::num) / float(Lo::den);
        constexpr float hi = float(Hi::num) / float(Hi::den);
        const float a = std::fabs(x);
        return (a >= lo && a < hi) ? -x : x;
    }
};

// Everything a ladder holds, shared by every variant, so that a variant switch copies the whole
// record (parameters, coefficients and memory) from one to the other.
struct MoogLadderState
{
    static constexpr int nbrStages = 4;

    float sampleFreq = 0;
    float invSampleFreq = 0;
    float cutoff = 1000;
    float k = 0;
    float gainComp = 0;
    float halfScale = 0.5f;
    bool dirty = true;
    float outGain = 1;
    float outScale = 1;
    float resoComp = 0;
    float invResoComp = 0;
    float kMax = 4; // 1 / cos(pi / 4)^4
    float g = 0;
    float gFm = 0;
    float gMax = 0;
    float scale = 1;
    float invScale = 1;
    float G = 0;
    float GFm = 0;
    float GMax = 0;
    float inGain = 0;
    float fbIn[nbrStages] = {};
    float fbOut[nbrStages] = {};
    int binom[nbrStages] = {4, 6, 4, 1};
    float s[nbrStages] = {};
    float c[nbrStages] = {};
    float p[nbrStages] = {};

    MoogLadderState();

    void setSampleFreq(double fs);
    void setReso(float reso);
    void setGainComp(float gc);
    void setScale(float sc);
    void setMaxFreq(float maxFreq);
    void updateCoefs();
    void clearBuffers();

    // The filter memory as the kernels hold it during a block: a local copy, which the
    // compiler keeps in registers since nothing else can reach it.
    struct Memory
    {
        float s[nbrStages], c[nbrStages], p[nbrStages];
    };
    Memory load() const
    {
        Memory m;
        for (int j = 0; j < nbrStages; ++j)
        {
            m.s[j] = s[j];
            m.c[j] = c[j];
            m.p[j] = p[j];
        }
        return m;
    }
    void store(const Memory& m)
    {
        for (int j = 0; j < nbrStages; ++j)
        {
            s[j] = m.s[j];
            c[j] = m.c[j];
            p[j] = m.p[j];
        }
    }

    // One sample with stage gains Gs and gs; fills in[0..4] (the ladder input after the feedback
    // and the outputs of the four stages, unit scale) and returns the last stage's output before
    // the output gain.
    template <class Shaper>
    float tick(Memory& m, float x, float Gs, float gs, float in[nbrStages + 1]) const
    {
        const float fb = inGain * m.p[0];
        in[0] = WsSqLin::process(Shaper::process(fb) + inGain * x);
        float y = 0;
        for (int j = 0; j < nbrStages; ++j)
        {
            const float v = (in[j] + m.c[j]) * Gs;
            y = v + m.s[j];
            m.s[j] = v + y;
            in[j + 1] = WsSqLin::process(y * invScale);
            m.c[j] = (in[j + 1] - in[j]) * gs - in[j + 1];
        }
        const float e = y * k;
        m.p[0] = e * fbOut[0] + x * fbIn[0] + m.p[1];
        m.p[1] = x * fbIn[1] + e * fbOut[1] + m.p[2];
        m.p[2] = x * fbIn[2] + e * fbOut[2] + m.p[3];
        m.p[3] = e * fbOut[3] + x * fbIn[3];
        return y;
    }

    // Stage gains moved by fm octaves of cutoff (to first order), within [0, max].
    float modG(float fm) const { return std::clamp(G + fm * GFm, 0.0f, GMax); }
    float modg(float fm) const { return std::clamp(g + fm * gFm, 0.0f, gMax); }
};

// The ladder with the stage clipper S and the feedback shaper X.
template <int N, class S, class X> class MoogLadderDAngelo : public MoogLadderState
{
    static_assert(N == 4 && std::is_same_v<S, WsSqLin>, "the four-stage ladder only");

public:
    float processSample(float x, float fm, float taps[4])
    {
        if (dirty)
            updateCoefs();
        float in[nbrStages + 1];
        Memory m = load();
        const float y = tick<X>(m, x, modG(fm), modg(fm), in);
        store(m);
        for (int j = 0; j < 4; ++j)
            taps[j] = in[j] * outScale;
        return y * outGain;
    }

    void processBlock(float dst[], const float src[], int n)
    {
        if (dirty)
            updateCoefs();
        float in[nbrStages + 1];
        Memory m = load();
        for (int i = 0; i < n; ++i)
            dst[i] = tick<X>(m, src[i], G, g, in) * outGain;
        store(m);
    }

    void processBlockFm(float dst[], const float src[], const float fm[], int n)
    {
        if (dirty)
            updateCoefs();
        float in[nbrStages + 1];
        Memory m = load();
        for (int i = 0; i < n; ++i)
            dst[i] = tick<X>(m, src[i], modG(fm[i]), modg(fm[i]), in) * outGain;
        store(m);
    }

    // This ladder and another of the same variant side by side: each sample waits on the one
    // before, so two independent channels in one loop keep the processor busy.
    void processBlockPair(MoogLadderState& other, float dst0[], const float src0[], float dst1[],
                          const float src1[], int n)
    {
        if (dirty)
            updateCoefs();
        if (other.dirty)
            other.updateCoefs();
        const MoogLadderState& o = other;
        float in0[nbrStages + 1], in1[nbrStages + 1];
        Memory m0 = load();
        Memory m1 = o.load();
        for (int i = 0; i < n; ++i)
        {
            const float y0 = tick<X>(m0, src0[i], G, g, in0);
            const float y1 = o.tick<X>(m1, src1[i], o.G, o.g, in1);
            dst0[i] = y0 * outGain;
            dst1[i] = y1 * o.outGain;
        }
        store(m0);
        other.store(m1);
    }
};

// What the effect sees of a ladder variant.
class FltInterface
{
public:
    virtual ~FltInterface() = default;

    // Rate, highest cutoff (of the modulated kernels) and signal scale.
    virtual void init(float sampleFreq, float maxFreq, float scale) = 0;
    // Cutoff in Hz, resonance (k = 4 reso) and DC gain compensation.
    virtual void setParam(float cutoff, float reso, float gainComp) = 0;
    // One sample, fm in octaves of cutoff; taps receive the ladder input after the feedback and
    // the outputs of stages 1 to 3, scaled like the returned stage-4 output.
    virtual float processSample(float x, float fm, float taps[4]) = 0;
    virtual void processBlock(float dst[], const float src[], int n) = 0;
    virtual void processBlockFm(float dst[], const float src[], const float fm[], int n) = 0;
    // processBlock on this ladder and on `other`, which must be of the same variant.
    virtual void processBlockPair(FltInterface& other, float dst0[], const float src0[],
                                  float dst1[], const float src1[], int n) = 0;
    virtual void clearBuffers() = 0;
    virtual MoogLadderState* getLadder() = 0;
};

template <class L> class FltWrap;

template <int N, class S, class X>
class FltWrap<MoogLadderDAngelo<N, S, X>> final : public FltInterface
{
public:
    void init(float sampleFreq, float maxFreq, float scale) override
    {
        ladder.setScale(scale);
        ladder.setSampleFreq(sampleFreq);
        ladder.setMaxFreq(maxFreq);
    }
    void setParam(float cutoff, float reso, float gainComp) override
    {
        ladder.cutoff = cutoff;
        ladder.setReso(reso);
        ladder.setGainComp(gainComp);
    }
    float processSample(float x, float fm, float taps[4]) override
    {
        return ladder.processSample(x, fm, taps);
    }
    void processBlock(float dst[], const float src[], int n) override
    {
        ladder.processBlock(dst, src, n);
    }
    void processBlockFm(float dst[], const float src[], const float fm[], int n) override
    {
        ladder.processBlockFm(dst, src, fm, n);
    }
    void processBlockPair(FltInterface& other, float dst0[], const float src0[], float dst1[],
                          const float src1[], int n) override
    {
        ladder.processBlockPair(*other.getLadder(), dst0, src0, dst1, src1, n);
    }
    void clearBuffers() override { ladder.clearBuffers(); }
    MoogLadderState* getLadder() override { return &ladder; }

private:
    MoogLadderDAngelo<N, S, X> ladder;
};

using LadderStd = MoogLadderDAngelo<4, WsSqLin, WsBypass>;
using LadderQuantize = MoogLadderDAngelo<4, WsSqLin, WsBitcrush<std::ratio<2, 1>, 0>>;
using LadderFlip = MoogLadderDAngelo<4, WsSqLin, WsNegCond<std::ratio<1, 4>, std::ratio<1, 2>>>;

} // namespace mfx::pi::moog1
