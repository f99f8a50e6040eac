/*
 * Turns each input block into crossings, the crossings into pulses and the pulses into a levelled
 * output. The input is interleaved and filtered for both channels at once; then each channel lists
 * its crossings, lets the active generators run through that list, mixes them and removes the DC.
 * Generator levels advance once per block, ahead of the channel loop, so both channels follow the
 * same ramps. The optional gain stage comes last because it compares the finished mix with the
 * input. Parameter changes only raise flags, which updateParams turns into working values.
 */
#include "dsp/shaping/distpwm2/DistoPwm2.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::distpwm2
{

namespace
{

constexpr float dcFreq = 5; // Hz, the DC blocker after the shaping

constexpr double lpfFreq = 1500; // Hz, the detection low-pass
constexpr float sqrt2 = 1.4142135f;

// The pre-filters: (p s^2 + q s + p) / (r s^2 + u s + 1) at the corner fc.
struct PrefilterRow
{
    double fc;
    float p, q, r, u;
};
// Indexed by the Prefilter values. In the first row numerator and denominator are equal and
// cancel. The others factor: 100 s^2 + 101 s + 1 is (100 s + 1)(s + 1), which puts one pole at fc
// and the other at fc / 100, or at fc / 10 in the last row.
constexpr PrefilterRow prefilters[] = {
    {500, 1, 2, 1, 2},       // "Weak": pass-through
    {500, 0, 100, 100, 101}, // "Mild": band-pass from 5 to 500 Hz
    {50, 0, 10, 10, 11},     // "Strong": band-pass from 5 to 50 Hz
};

} // namespace

bool DistoPwm2::fires(int gen, int32_t k)
{
    // The mask replaces a modulo, so each period must be a power of two. Of crossings 0 to 7, the
    // first generator takes 0, 2, 4 and 6, the second all, the third 1 and 5, the fourth only 3.
    static constexpr int32_t period[nbrGen] = {2, 1, 4, 8};
    const int32_t m = period[gen];
    return (k & (m - 1)) == (m - 1) / 2;
}

DistoPwm2::DistoPwm2(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramPrefilter, Prefilter_MILD);
    setDefaultNat(paramDetection, 0);
    setDefaultNat(paramThreshold, 0.0001);
    setDefaultNat(paramDensity, 1);
    setDefaultNat(paramSustain, 0);
    setDefaultNat(paramGate, 0.0001);
    for (int g = 0; g < nbrGen; ++g)
    {
        setDefaultNat(genParam(g, paramGenType), DistoPwm2PulseGen::Waveform_RECT);
        setDefaultNat(genParam(g, paramGenLevel), g == Gen_STANDARD ? 1 : 0);
        setDefaultNat(genParam(g, paramGenFreq), 2000);
        // One flag per generator, so that a change recomputes only the generator it belongs to.
        for (int p = 0; p < nbrGenParam; ++p)
            observe(genParam(g, p), flagGen[g]);
    }
    for (int p : {paramPrefilter, paramDetection, paramThreshold})
        observe(p, flagDetect);
    for (int p : {paramDensity, paramSustain, paramGate})
    {
        observe(p, flagLevel);
        setRampTime(p, 0.01);
    }
    for (auto& f : {&inFollower, &outFollower})
        f->setTimes(0.001f, 0.05f);
}

void DistoPwm2::designPrefilter()
{
    // Lanes 0 and 1: the 1500 Hz low-pass; lanes 2 and 3: the pre-filter.
    const double kl = 1 / std::tan(M_PI * lpfFreq / sampleFreq);
    const double dl = 1 / (1 + kl * kl + sqrt2 * kl);
    const float bl[3] = {float(dl), float(2 * dl), float(dl)};
    const float al[3] = {1, float(2 * (1 - kl * kl) * dl), float((1 + kl * kl - sqrt2 * kl) * dl)};
    const PrefilterRow& pf = prefilters[std::clamp(prefilter, 0, 2)];
    // The bilinear transform, with s replaced by k (1 - 1/z) / (1 + 1/z); the tangent places the
    // corner exactly on fc. Everything is divided by the leading denominator term, which makes
    // ap[0] equal to 1.
    const double k = 1 / std::tan(M_PI * pf.fc / sampleFreq);
    const double k2 = k * k;
    const double invD = 1 / (1 + pf.r * k2 + pf.u * k);
    const float bp[3] = {float((pf.p + pf.p * k2 + pf.q * k) * invD),
                         float(2 * (pf.p - pf.p * k2) * invD),
                         float((pf.p + pf.p * k2 - pf.q * k) * invD)};
    const float ap[3] = {1, float(2 * (1 - pf.r * k2) * invD),
                         float((1 + pf.r * k2 - pf.u * k) * invD)};
    for (int c = 0; c < 2; ++c)
    {
        // Lane c and lane 2 + c belong to the same channel, the low-pass feeding the pre-filter.
        filter->setLaneCoefs(c, bl, al);
        filter->setLaneCoefs(2 + c, bp, ap);
    }
}

int DistoPwm2::resetDsp(int maxBlockLen)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    const size_t len = size_t(std::max(maxBlockLen, 1));
    frames.assign(len * 2, 0.0f);
    power.assign(len, 0.0f);
    for (auto& g : genState)
        g.buf.assign(len, 0.0f);
    for (auto& c : chn)
    {
        c.crossings.clear();
        // Reserved here so that push_back does not allocate while rendering, as long as blocks
        // keep to maxBlockLen.
        c.crossings.reserve(len); // at most one crossing per sample
        for (auto& f : c.follower)
        {
            f.setSampleFreq(sampleFreq);
            f.setTimes(5e-5f, 0.005f);
        }
    }
    inFollower.setSampleFreq(sampleFreq);
    outFollower.setSampleFreq(sampleFreq);
    for (auto& d : dcBlocker)
    {
        d.setFreq(dcFreq);
        d.setSampleFreq(sampleFreq);
    }
    flagDetect.set();
    updateParams(true);
    designPrefilter();
    // Comes after updateParams, so that the generator levels jump to the targets just read instead
    // of gliding there.
    clearBuffers();
    return 0;
}

void DistoPwm2::updateParams(bool force)
{
    if (force || flagDetect.isSet())
    {
        flagDetect.clear();
        const int pf = natInt(paramPrefilter);
        peakDetection = natInt(paramDetection) != 0;
        threshold = float(nat(paramThreshold));
        if (pf != prefilter || force)
        {
            prefilter = pf;
            if (sampleFreq > 0)
                designPrefilter();
        }
    }
    if (force || flagLevel.isSet())
    {
        flagLevel.clear();
        density = float(nat(paramDensity));
        sustain = float(nat(paramSustain));
        gate = float(nat(paramGate));
    }
    for (int g = 0; g < nbrGen; ++g)
    {
        if (!force && !flagGen[g].isSet())
            continue;
        flagGen[g].clear();
        const int wf = std::clamp(natInt(genParam(g, paramGenType)), 0,
                                  int(DistoPwm2PulseGen::nbrWaveforms) - 1);
        // Half a period in samples: 2000 Hz at 44100 Hz gives 11.025.
        const float w = fs / (2 * float(nat(genParam(g, paramGenFreq))));
        for (auto& c : chn)
        {
            c.gen[g].waveform = wf;
            c.gen[g].setHalfPeriod(w);
        }
        const double level = nat(genParam(g, paramGenLevel));
        // Compared with the target and not with the current position, so an unchanged level leaves
        // a running glide alone.
        if (level != genState[g].target)
        {
            genState[g].aim(level);
            levelChanged[g] = true;
        }
    }
}

void DistoPwm2::clearBuffers()
{
    filter->clearBuffers();
    for (auto& c : chn)
    {
        c.crossCount = 0;
        c.prev = 0;
        c.crossings.clear();
        for (auto& g : c.gen)
            g.phase = DistoPwm2PulseGen::idle;
        for (auto& f : c.follower)
            f.clearBuffers();
    }
    for (auto& g : genState)
        g.jump(g.target);
    inFollower.clearBuffers();
    outFollower.clearBuffers();
    dcSettled = false;
    gainPrev = gainCur;
}

void DistoPwm2::detectCrossings(DistoPwm2Channel& c, int lane, int n)
{
    c.crossings.clear();
    const float t = threshold;
    float prev = c.prev;
    int32_t count = c.crossCount;
    for (int i = 0; i < n; ++i)
    {
        const float x = frames[size_t(2 * i + lane)];
        // An even count waits for a rise to t, an odd one for a fall to -t; movement between the
        // two changes nothing. With t = 0.0001, the samples 0, 0.0002, -0.0001 give a rise at
        // index 1 with fraction 0.5, then a fall at index 2 with fraction 0. Falls are negated so
        // that fraction sees a rise.
        if ((count & 1) == 0)
        {
            if (x >= t)
                c.crossings.push_back({i, count++, PwmCrossing::fraction(x, prev, t)});
        }
        else if (x <= -t)
            c.crossings.push_back({i, count++, PwmCrossing::fraction(-x, -prev, t)});
        prev = x;
    }
    c.prev = prev;
    c.crossCount = count;
}

float DistoPwm2::measurePower(const float* const ch[], int nbrChn, int n,
                              dsp::iir::EnvFollowerAR& f)
{
    const float scale = 1.0f / float(nbrChn);
    for (int i = 0; i < n; ++i)
    {
        float s = 0;
        for (int c = 0; c < nbrChn; ++c)
            s += ch[c][i] * ch[c][i];
        // The tiny offset keeps the power above zero, as render divides by the square root of the
        // output's.
        power[size_t(i)] = s * scale + 1e-30f;
    }
    return f.processBlock(power.data(), n);
}

void DistoPwm2::render(const EffectBlock& b)
{
    const int n = b.nbrSpl;
    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    if (nbrChn <= 0)
        return;
    if (b.first && isJumpRequested())
        for (auto& g : genState)
            g.jump(g.target); // the levels jump with the ramps
    // With full density and no gate the gain would stay at 1, so neither follower is run.
    const bool compensate = density < 1 || gate > 0;
    float levelIn = 0;
    if (compensate)
        levelIn = measurePower(b.src, std::min(b.nbrSrcChn, int(nbrChannels)), n, inFollower);

    // The detection signal: both input channels (a mono input twice), filtered one frame late.
    const float* s1 = b.src[b.nbrSrcChn > 1 ? 1 : 0];
    for (int i = 0; i < n; ++i)
    {
        frames[size_t(2 * i)] = b.src[0][i];
        frames[size_t(2 * i + 1)] = s1[i];
    }
    filter->processBlock2x2Pipelined(frames.data(), frames.data(), n);

    for (int g = 0; g < nbrGen; ++g)
    {
        genState[g].advance(n, levelChanged[g]);
        levelChanged[g] = false;
    }

    for (int ci = 0; ci < nbrChn; ++ci)
    {
        DistoPwm2Channel& c = chn[ci];
        detectCrossings(c, ci, n);
        float* dst = b.dst[ci];
        bool first = true;
        for (int g = 0; g < nbrGen; ++g)
        {
            DistoPwm2GeneratorState& st = genState[g];
            // A skipped generator is not ticked: its phase stands still until its level moves
            // again.
            if (!st.active)
                continue;
            DistoPwm2PulseGen& gen = c.gen[g];
            float* buf = st.buf.data();
            size_t ev = 0;
            for (int i = 0; i < n; ++i)
            {
                // Crossings are in order of position, so one index walks the list; it also has to
                // pass those that do not fire this generator.
                while (ev < c.crossings.size() && c.crossings[ev].pos == i)
                {
                    // The phase starts at the crossing's age, which places the pulse's edge
                    // between samples.
                    if (fires(g, c.crossings[ev].number))
                        gen.phase = c.crossings[ev].frac;
                    ++ev;
                }
                buf[i] = gen.tick();
            }
            // The ramp stops one step short of levelCur, which is where the next block starts: 0
            // to 0.4 over four samples gives 0, 0.1, 0.2, 0.3.
            const float step = (st.levelCur - st.levelPrev) / float(n);
            // The first active generator overwrites the destination and later ones add to it, so
            // it needs no clearing beforehand.
            if (first)
                for (int i = 0; i < n; ++i)
                    dst[i] = buf[i] * (st.levelPrev + step * float(i));
            else
                for (int i = 0; i < n; ++i)
                    dst[i] += buf[i] * (st.levelPrev + step * float(i));
            first = false;
        }
        if (first)
            std::fill(dst, dst + n, 0.0f);
        if (!dcSettled)
        {
            // Acting as if this value had been there before makes the blocker start from silence
            // instead of answering the resting level as a step.
            dcBlocker[ci].x1 = dst[0];
            dcBlocker[ci].y1 = 0;
        }
        dcBlocker[ci].processBlock(dst, dst, n);
    }
    dcSettled = true;

    float gain = 1;
    if (compensate)
    {
        const float levelOut = measurePower(b.dst, nbrChn, n, outFollower);
        const float m = std::sqrt(levelIn);
        const float invOut = 1 / std::sqrt(levelOut);
        // The ratio is capped at 1, so this only attenuates. Input 0.02, output 0.08, density 0.5
        // and no sustain give 0.25 to the power 0.5, a gain of 0.5. A density of 1 gives 1
        // whatever the levels.
        float f = std::pow(std::min(1.0f, std::max(sustain, m) * invOut), 1 - density);
        if (gate > 0 && gate > m)
        {
            const float r = m / gate;
            const float r2 = r * r;
            const float r4 = r2 * r2;
            // The eighth power of the ratio: an input at half the gate level is reduced to 1/256.
            f *= r4 * r4;
        }
        // The first term keeps the measured output level, once scaled, from exceeding 2.
        gain = std::min(2 * invOut, f);
    }
    if (b.first && isJumpRequested())
        gainPrev = gain;
    gainCur = gain;
    // gainPrev is tested too, so that a gain returning to 1 is still ramped over its last block.
    if (gainPrev != 1 || gain != 1)
    {
        const float step = (gain - gainPrev) / float(n);
        for (int ci = 0; ci < nbrChn; ++ci)
            for (int i = 0; i < n; ++i)
                b.dst[ci][i] *= gainPrev + step * float(i);
    }
    gainPrev = gain;
}

} // namespace mfx::pi::distpwm2
