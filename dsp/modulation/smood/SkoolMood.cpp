/*
 * Models a phaser whose stages are tuned by a photoresistor facing a lamp. For each channel an
 * oscillator drives the lamp, the lamp's light sets a resistance, and the resistance retunes the
 * four filters of each stage while the audio runs through the stages in series with feedback.
 * render() works in chunks of at most 64 samples, one oscillator value per chunk, and mixes wet
 * and dry once for the whole block afterwards. The block ramps carry parameter changes, so they
 * have to be advanced by the same lengths the audio is rendered in.
 */
#include "dsp/modulation/smood/SkoolMood.h"

#include "dsp/framework/mix/MixTable.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::smood
{

namespace
{

// The stage capacitors: 15 nF, 220 nF, 470 pF and 4.7 nF.
constexpr float stageCaps[SkoolMood::nbrStages] = {1.5e-8f, 2.2e-7f, 4.7e-10f, 4.7e-9f};
constexpr float cRef = 0.000001f;    // the 1 uF of the networks
constexpr float gainB = -0.9933775f; // transistor gain of filter B
constexpr float lampTime = 0.012f;   // the filament's time constant, s
constexpr float dcFreq = 5;          // Hz, the DC blocker after the last stage
// ln(1/18), and exp(ln 500000 / ln 600) - e in single precision.
constexpr float lightLog = -2.8903718f;
const float lightScale = float(std::exp(std::log(500000.0) / std::log(600.0)) - std::exp(1.0));

// A transistor-like saturation: 0 maps to 0, the range is about -0.882 to 0.993.
inline float saturate(float u)
{
    // The offset puts silence at a = 7.5: 7.5 - 7.5 / 8.5 = 6.618, times 2 / 15 is 0.882, which
    // the last term takes away. Inputs beyond -1 and 1 hit the clamp.
    const float a = std::clamp((u + 1) * 7.5f, 0.0f, 15.0f);
    return (a - a / (a + 1)) * (2.0f / 15) - 15.0f / 17;
}

EffectForm form()
{
    EffectForm f;
    f.channels = EffectForm::Channels::own; // a mono input feeds both outputs, each its own LFO
    return f;
}

} // namespace

SkoolMood::SkoolMood(piapi::HostInterface& host) : EffectShell(host, form())
{
    const double defaults[SkoolMoodDesc::nbrParam] = {
        1, 0.5, 0.15, 0.5, 0, 0.25, 0, 0,
        // waveform (triangle), sample and hold, smoothing, chaos, phase distortion amount and
        // offset, sign, polarity, variations, phase set
        1, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < SkoolMoodDesc::nbrParam; ++i)
        setDefaultNat(i, defaults[i]);
    for (int p : {paramWidth, paramDepth, paramMix, paramFeedback, paramCrossmix, paramPan})
        observe(p, flagG);
    // Has a flag of its own because it moves the right oscillator's phase, which a change of mix
    // or feedback must not do.
    observe(paramStereoDiff, flagS);
    flagG.addObserver(flagRoot);
    flagS.addObserver(flagRoot);
    lfoGroups.observe(params, paramSpeed, paramLfoBase, flagRoot);
    for (int p : {paramMix, paramFeedback, paramCrossmix, paramPan})
        setRampTime(p, 0.01);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < nbrStages; ++s)
            chn_[c].stages[s].cap = stageCaps[s];
}

int SkoolMood::resetDsp(int maxBlockLen)
{
    invSampleFreq = float(1.0 / sampleFreq);
    // One-pole coefficient for the filament: about 0.0017 at 48 kHz.
    lampCoef = invSampleFreq / (invSampleFreq + lampTime);
    // The factor of the bilinear transform; resetStages() below depends on it.
    k = float(2.0 * sampleFreq);
    aPoleMax = float(1.0 - 2.0 * M_PI * 2.0 / sampleFreq);
    for (Channel& c : chn_)
    {
        c.lfo.setSampleFreq(sampleFreq);
        // The photoresistor at rest (S = 0), where its time constant is 45 ms.
        c.v = 0.045f;
        // Seeded here because renderChannel() uses x and x2 for the light state before it computes
        // them anew.
        c.x = invSampleFreq / (invSampleFreq + c.v);
        c.x2 = 1 - 2 * c.x;
        c.dcBlock.setFreq(dcFreq);
        c.dcBlock.setSampleFreq(sampleFreq);
        resetStages(c);
    }
    for (auto& w : wet)
        w.assign(size_t((maxBlockLen + 3) & ~3), 0.0f);
    flagG.set();
    flagS.set();
    lfoGroups.raiseAll();
    updateParams(true);
    clearBuffers();
    return 0;
}

void SkoolMood::resetStages(Channel& c)
{
    // Sets each network's coefficients from the capacitors, index 0 for the constant term and 1
    // for the first-order one. Those that depend on the photoresistor are replaced by
    // updateStages() before the first sample is filtered; the others and q stay as set here until
    // the next reset.
    for (Stage& st : c.stages)
    {
        const float cap = st.cap;
        st.q = k * cRef / (cap + cRef);
        st.d.num0 = 1;
        st.d.num1 = k * 4700 * cap;
        st.d.den0 = 1 + cap / cRef;
        st.d.den1 = k * 9400 * cap;
        st.b.num0 = gainB * (1 + cap / cRef);
        st.b.num1 = gainB * k * 4700 * cap;
        st.b.den0 = 1 + cap / cRef;
        st.b.den1 = k * 9400 * cap;
        st.a.num0 = 0;
        st.a.den1 = 9400 * cap * st.q;
        st.a.num1 = st.a.den1 * (-4668.8745f / 4700);
        st.a.den0 = 1;
        st.c.num0 = 1;
        st.c.num1 = st.c.den1 = k * 4700 * cRef;
        st.c.den0 = 1 + cRef / cap;
        for (Filter* f : {&st.a, &st.b, &st.c, &st.d})
            f->updateCoefs();
    }
}

// The networks retuned for a photoresistor of r ohms.
void SkoolMood::updateStages(Channel& c, float r)
{
    for (Stage& st : c.stages)
    {
        const float kc = k * st.cap;
        st.d.den1 = kc * (r + 9400);
        st.b.num1 = gainB * kc * (r + 4700);
        st.b.den1 = kc * (r + 9400);
        st.a.den1 = kc * (r + 9400) * st.q;
        st.a.num1 = -4668.8745f * st.a.den1 / (r + 4700);
        st.c.num1 = st.c.den1 = k * (r + 4700) * cRef;
        for (Filter* f : {&st.a, &st.b, &st.c, &st.d})
            f->updateCoefs();
        // Network A's pole sits at 1 within float precision: it would hold whatever offset its
        // time-varying gain leaves forever. A leak below 2 Hz lets that offset die out.
        st.a.a1 = std::max(st.a.a1, -aPoleMax);
    }
}

void SkoolMood::updateParams(bool force)
{
    if (!flagRoot.isSet() && !force)
        return;
    flagRoot.clear();
    bool phaseMoved = false;
    if (flagG.isSet() || force)
    {
        flagG.clear();
        mix.setTarget(float(nat(paramMix)));
        crossmix.setTarget(float(nat(paramCrossmix)));
        fdbkLevel.setTarget(float(nat(paramFeedback)));
        depth = float(nat(paramDepth));
        // The oscillator swings both ways around 0, so half the width on either side makes the
        // full sweep.
        halfWidth = float(nat(paramWidth)) * 0.5f;
        // Both 1 in the middle, 16/11 for the near side and 0 for the far side at the ends.
        const float p = float(nat(paramPan));
        // At p = 0.5 the left gain is about 0.38 and the right one about 1.38.
        chn_[0].pan.setTarget(16.0f / 11 + (3 * p - 5) * (p + 1) * (p + 1) * (p + 1) / 11);
        chn_[1].pan.setTarget(16.0f / 11 - (3 * p + 5) * (1 - p) * (1 - p) * (1 - p) / 11);
    }
    if (flagS.isSet() || force)
    {
        flagS.clear();
        stereoDiff = float(nat(paramStereoDiff));
        phaseMoved = true;
    }
    dsp::ctrl::lfo::LfoModule* const lfos[2] = {&chn_[0].lfo, &chn_[1].lfo};
    // The call stands first in the condition: the other way round, a phaseMoved already true would
    // skip the oscillators' update.
    phaseMoved = lfoGroups.update(params, lfos, 2, force) || phaseMoved;
    if (phaseMoved)
        resync();
}

// The right oscillator runs the stereo difference ahead of the left one.
void SkoolMood::resync()
{
    // Wrapped into 0 to 1 on the next line: 0.9 plus a difference of 0.25 becomes 0.15. The floor
    // also brings a negative sum back into range.
    const double ph = chn_[0].lfo.getPhase() + stereoDiff;
    chn_[1].lfo.setPhase(ph - std::floor(ph));
}

// Brightness for an oscillator value: the clamp keeps the cubic within its range of 0 to 1, where
// it rises from 0 to 1 and lies above the straight line, as 0.5 gives about 0.67.
float SkoolMood::lampCurve(float v) const
{
    const float a = std::clamp(v * halfWidth + depth, 0.0f, 1.0f);
    return ((0.453125f * a - 1.359375f) * a + 1.90625f) * a;
}

void SkoolMood::clearBuffers()
{
    for (Channel& c : chn_)
    {
        c.lfo.clearBuffers();
        // Read after the oscillator is cleared, so that the lamp's ramp starts from where the
        // sweep will start and not from its old place.
        c.lamp.target = lampCurve(float(c.lfo.getVal()));
        c.lamp.rest();
        c.pan.rest();
        c.s = 0;
        c.fdbk = 0;
        c.p = 0;
        // The resistance formula of renderChannel() at y = 0, about 500 kilohms: the photoresistor
        // in the dark, in keeping with s = 0.
        c.r = 128782.0f / 0.257557f;
        for (Stage& st : c.stages)
        {
            for (Filter* f : {&st.a, &st.b, &st.c, &st.d})
                f->x1 = f->y1 = 0;
            st.prevC = 0;
        }
        c.dcBlock.clearBuffers();
    }
    // Ends the parameter ramps on their targets, so this has to follow updateParams(), as it does
    // in resetDsp().
    mix.rest();
    crossmix.rest();
    fdbkLevel.rest();
}

void SkoolMood::renderChannel(Channel& c, const float* src, float* dst, int n)
{
    c.lfo.tick(n);
    c.lamp.len = n;
    c.lamp.setTarget(lampCurve(float(c.lfo.getVal())));
    // Read before the ramp moves on, as the loop counts its steps from the start of the chunk.
    const float lamp0 = c.lamp.cur;
    const float lampStep = c.lamp.step;
    c.lamp.advance(n);
    const float fb0 = fdbkLevel.prev;
    // Rebuilds the feedback ramp from its two ends. Both channels share it, so the caller advances
    // it once per chunk, before either is rendered.
    const float fbStep = (fdbkLevel.cur - fdbkLevel.prev) / float(n);
    const float t = invSampleFreq;

    for (int j = 0; j < n; ++j)
    {
        // Lamp filament, light state, then the light-dependent time constant and resistance.
        const float drive = lamp0 + lampStep * float(j + 1);
        c.p += lampCoef * (drive - c.p);
        // Uses the coefficients of the sample before, because the time constant itself depends on
        // s.
        c.s = c.x * c.p + c.x2 * c.s;
        const float u = c.s * lightLog;
        // The time constant in seconds as a cubic in u: about 45 ms in the dark, and shorter as s
        // grows from 0 and u turns negative.
        c.v = ((0.0036670098f * u + 0.019365031f) * u + 0.044099417f) * u + 0.044954687f;
        c.x = t / (t + c.v);
        c.x2 = 1 - 2 * c.x;
        const float y = c.s * lightScale;
        // A fitted curve of resistance in ohms: about 500000 at y = 0 and about 605 at y = 5.06,
        // the value s = 1 would give.
        c.r = (((7939.76f - 483.794f * y) * y - 17615.6f) * y + 128782.0f) /
              (((1.82899f * y + 2.12768f) * y + 1.21012f) * y + 0.257557f);
        // Retuning recomputes four filters per stage, so it runs on one sample in four. Sample 0
        // of a chunk is among them, so no chunk starts on the tuning of the last one.
        if ((j & 3) == 0)
            updateStages(c, c.r);

        const float fbk = 25 / c.r;
        float v = saturate(src[j] + c.fdbk);
        for (Stage& st : c.stages)
        {
            const float a = st.a.process(v);
            // The stage's own feedback comes from its previous sample, which spares solving the
            // loop within the sample. Its gain follows the light: 0.00005 at 500 kilohms, about
            // 0.04 at 605 ohms.
            const float b = st.b.process(v + fbk * st.prevC);
            const float cc = st.c.process(a + b);
            st.prevC = cc;
            const float d = st.d.process(v);
            // Saturating after each stage bounds what the next one receives, however large the
            // filters' sum grows.
            v = saturate(d + cc);
        }
        // The saturation is not symmetric and so makes an offset, which is removed from the output
        // here.
        dst[j] = c.dcBlock.processSample(v);
        // Taken from the last stage before its final sum and saturation, and added to the input
        // one sample later.
        c.fdbk = c.stages[nbrStages - 1].prevC * (fb0 + fbStep * float(j));
    }
}

void SkoolMood::render(const EffectBlock& b)
{
    const auto& mx = dsp::mix::MixTable::gen;
    const int n = b.nbrSpl;
    if (b.nbrSrcChn <= 0)
    {
        for (int c = 0; c < b.nbrDstChn; ++c)
            mx.clear(b.dst[c], n);
        return;
    }
    if (b.first && isJumpRequested())
    {
        // A requested jump ends all parameter ramps at once, so the block starts on the new values
        // without a glide.
        for (BlockRamp* r : {&mix, &crossmix, &fdbkLevel, &chn_[0].pan, &chn_[1].pan})
            r->rest();
    }
    chn_[0].pan.advance(n);
    chn_[1].pan.advance(n);
    // Advanced over the whole block, unlike the feedback below, because the mixing after the loop
    // ramps from prev to cur in one pass.
    mix.advance(n);
    crossmix.advance(n);

    const int nbrOut = std::min(b.nbrDstChn, 2);
    for (int pos = 0; pos < n; pos += 64)
    {
        // A block of 200 samples gives chunks of 64, 64, 64 and 8.
        const int len = std::min(64, n - pos);
        fdbkLevel.advance(len);
        for (int c = 0; c < nbrOut; ++c)
        {
            // A single input channel serves both sides.
            const float* src = b.src[std::min(c, b.nbrSrcChn - 1)] + pos;
            renderChannel(chn_[c], src, wet[c].data() + pos, len);
        }
    }

    if (nbrOut == 1)
        mx.copy1ChnAuto(b.dst[0], wet[0].data(), n, mix.prev, mix.cur);
    else if (nbrOut == 2)
    {
        const auto matrix = [&](float m, float x, float gl, float gr, float* out)
        {
            // A negative crossmix sends the crossed signals inverted, while the direct share
            // depends on its size alone: at -1 the sides are fully swapped, with opposite sign.
            const float straight = 1 - std::fabs(x);
            out[0] = m * gl * straight; // wet 0 to output 0
            out[1] = m * gr * x;        // wet 0 to output 1
            out[2] = m * gl * x;        // wet 1 to output 0
            out[3] = m * gr * straight; // wet 1 to output 1
        };
        float mBeg[4], mEnd[4];
        matrix(mix.prev, crossmix.prev, chn_[0].pan.prev, chn_[1].pan.prev, mBeg);
        matrix(mix.cur, crossmix.cur, chn_[0].pan.cur, chn_[1].pan.cur, mEnd);
        mx.copyMatrixAuto(b.dst[0], b.dst[1], wet[0].data(), wet[1].data(), n, mBeg, mEnd);
    }
    // The dry signal is added on top, so the wet one has to be written first.
    for (int c = 0; c < nbrOut; ++c)
        mx.mix1ChnAuto(b.dst[c], b.src[std::min(c, b.nbrSrcChn - 1)], n, 1 - mix.prev, 1 - mix.cur);
    // Runs last, so that further outputs repeat the finished first one, dry part included.
    for (int c = nbrOut; c < b.nbrDstChn; ++c)
        mx.copy1Chn(b.dst[c], b.dst[0], n);
}

} // namespace mfx::pi::smood
