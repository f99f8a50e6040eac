/*
 * Distorts up to two channels through a bass-cutting shelf, a bias taken from an envelope, slew
 * limiting and shaping at four times the rate, an optional supply model and an output low-pass.
 * Parameter changes set flags; updateParams turns the flagged groups into targets and filter
 * settings, and processPiece glides gain, compensation and both bias amounts from the old targets
 * to the new ones within one piece. resetDsp has to run before render, because it sizes the
 * buffers and rings and computes the DC-blocker terms that both filter designs use. The channels
 * take turns with the same work buffers, so whatever must outlast a piece lives in Channel.
 */
#include "dsp/shaping/dist3/Dist3.h"

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/HalfBandSets.h"
#include "dsp/framework/iir/PhaseDelay.h"
#include "dsp/shaping/cdsp/Butterworth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mfx::pi::dist3
{

namespace
{

constexpr float dcFreq = 5;     // Hz
constexpr float hpf4xFreq = 10; // Hz at the base rate: 40 Hz at four times it
constexpr float psuDecay = 0.5f;
constexpr float maxBias = 1; // the knees of the curves, where they bend into their limits
constexpr double openLpfFreq = 20480; // Hz, the top of the output low-pass's range

int roundUp4(int n)
{
    // Adding 3 and clearing the two low bits gives the next multiple of four: 5 becomes 8, 8 stays
    // 8.
    return (n + 3) & ~3;
}

// Zero below -1/16, a parabola up to +1/16, then the identity: a smooth half-wave rectifier.
inline float rect(float c)
{
    constexpr float knee = 0.0625f;
    if (c < -knee)
        return 0;
    if (c > knee)
        return c;
    // At c = knee this gives 4 * 0.125 * 0.125 = 0.0625 with slope 1, so it joins the identity
    // without a step or a corner; at c = 0 it gives 0.015625.
    return 4 * (c + knee) * (c + knee);
}

// First-order sections s and h multiplied into one second-order section.
void cascade(dsp::iir::BiquadDf1& q, float s0, float s1, float sa, float h0, float h1, float ha)
{
    q.b0 = s0 * h0;
    q.b1 = s0 * h1 + s1 * h0;
    q.b2 = s1 * h1;
    q.a1 = sa + ha;
    q.a2 = sa * ha;
}

} // namespace

// ---- Feedback ring ----

void Dist3FeedbackRing::setup(int maxBlockLen)
{
    int len = 1;
    // The length must be a power of two for the index mask to work. A block of 64 needs 79 places
    // and gets 128.
    while (len <= maxBlockLen + delay - 1)
        len *= 2;
    buf.assign(size_t(len), 0.0f);
    mask = len - 1;
    writePos &= mask;
    clearBuffers();
}

void Dist3FeedbackRing::clearBuffers()
{
    std::fill(buf.begin(), buf.end(), 0.0f);
    // Starting the writer 16 places ahead of the reader in a zeroed ring is what creates the
    // delay; the first 16 samples read are silence.
    writePos = delay;
    readPos = 0;
}

// Call this before write for the same piece, with the same n. With n above 16 it would run past
// the last sample written and return stale data.
void Dist3FeedbackRing::read(float dst[], int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = buf[size_t((readPos + i) & mask)];
    readPos = (readPos + n) & mask;
}

void Dist3FeedbackRing::write(const float src[], int n)
{
    for (int i = 0; i < n; ++i)
        buf[size_t((writePos + i) & mask)] = src[i];
    writePos = (writePos + n) & mask;
}

// ---- Effect ----

Dist3::Dist3(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramHpf, 30);
    setDefaultNat(paramGain, 1);
    setDefaultNat(paramSlewIn, 64000);
    setDefaultNat(paramClass, 0);
    setDefaultNat(paramBiasStatic, 0);
    setDefaultNat(paramBiasDynamic, 0);
    setDefaultNat(paramBiasLpf, 512);
    setDefaultNat(paramBiasSource, 0);
    setDefaultNat(paramType, 0);
    setDefaultNat(paramSlewOut, 16000);
    setDefaultNat(paramPsuOn, 0);
    setDefaultNat(paramPsuLoad, 1);
    setDefaultNat(paramPsuFreq, 55);
    setDefaultNat(paramLpf, 20480);
    // Parameters that feed the same derived values share one flag. Type sits with the gain because
    // the compensation depends on both.
    for (int p : {paramHpf, paramSlewIn})
        observe(p, flagInput);
    for (int p : {paramGain, paramClass, paramType})
        observe(p, flagGain);
    for (int p : {paramBiasStatic, paramBiasDynamic, paramBiasLpf, paramBiasSource})
        observe(p, flagBias);
    for (int p : {paramSlewOut, paramLpf})
        observe(p, flagOutput);
    for (int p : {paramPsuOn, paramPsuLoad, paramPsuFreq})
        observe(p, flagPsu);
    // The choices and the supply switch get no ramp time; they change in one step.
    for (int p : {paramHpf, paramGain, paramSlewIn, paramBiasStatic, paramBiasDynamic, paramBiasLpf,
                  paramSlewOut, paramPsuLoad, paramPsuFreq, paramLpf})
        setRampTime(p, 0.01);
    const dsp::iir::Ovrspl4xCoefs& hb = dsp::iir::ovrspl4xCoefsDisto();
    for (Channel& c : chn)
    {
        c.upspl->setCoefs(hb.stage42.data(), hb.stage21.data());
        c.dwspl->setCoefs(hb.stage42.data(), hb.stage21.data());
        c.psu.setDecay(psuDecay);
        c.psu.setFreq(50);
        c.psu.setAmplitude(10);
    }
}

void Dist3::designInputFilter()
{
    // The shelf passes treble at 1 and bass at g. With the gain parameter at 1 the drive is 8 and
    // g is 0.125, so bass leaves the drive at about unity while treble gets the full 8. Drives
    // below 1 leave the shelf flat.
    const float g = 1 / std::max(1.0f, gain.target);
    const float k = dsp::fastCot(std::clamp(f0 * invFs, 1e-6f, 0.49f));
    const float inv = dsp::iir::approxRecipRefined(k + 1);
    for (Channel& c : chn)
        cascade(c.inFilter, (k + g) * inv, (g - k) * inv, (1 - k) * inv, dcB0, dcB1, dcA1);
}

void Dist3::designOutputFilter()
{
    // The clamp keeps the cutoff below half the sample rate, where the cotangent would reach zero
    // and then turn negative: at 32 kHz, 20480 Hz is held at 15680 Hz.
    const float k = dsp::fastCot(std::clamp(lpfFreq * invFs, 1e-6f, 0.49f));
    const float inv = dsp::iir::approxRecipRefined(k + 1);
    for (Channel& c : chn)
        cascade(c.outFilter, inv, inv, (1 - k) * inv, dcB0, dcB1, dcA1);
}

void Dist3::designBiasLpf()
{
    for (Channel& c : chn)
        cdsp::designButterworth(c.biasLpf, biasFreq, invFs, false);
}

int Dist3::resetDsp(int maxBlockLen)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    const int len = roundUp4(maxBlockLen);
    sig.assign(size_t(len), 0.0f);
    bias.assign(size_t(len), 0.0f);
    sig4.assign(size_t(len) * 4, 0.0f);
    bias4.assign(size_t(len) * 4, 0.0f);
    // These three terms depend on the sample rate alone and must be ready before either cascade is
    // designed.
    const float k = dsp::fastCot(dcFreq * invFs);
    dcB0 = k / (k + 1);
    dcB1 = -dcB0;
    dcA1 = (1 - k) / (1 + k);
    for (Channel& c : chn)
    {
        cdsp::designButterworth(c.hpf4x, hpf4xFreq, invFs, true);
        c.slewIn.setSampleFreq(4 * fs);
        c.slewOut.setSampleFreq(4 * fs);
        c.shaperNeg.setSampleFreq(4 * fs);
        c.shaperPos.setSampleFreq(4 * fs);
        c.psu.setSampleFreq(4 * fs);
        c.ring.setup(maxBlockLen);
    }
    for (auto* f : {&flagInput, &flagGain, &flagBias, &flagOutput, &flagPsu})
        f->set();
    updateParams(true);
    // updateParams redesigns these two filters only when their cutoff changes. A new sample rate
    // with the same cutoff would leave old coefficients in place, so both are designed here
    // regardless.
    designOutputFilter();
    designBiasLpf();
    // Runs after updateParams so that the ramps settle on the new targets and the first block
    // starts without a glide.
    clearBuffers();
    // The output low-pass of the first order, open: (1 + z^-1) / ((k + 1) + (1 - k) z^-1).
    const double kOpen = 1 / std::tan(M_PI * std::min(openLpfFreq, 0.49 * sampleFreq) / sampleFreq);
    // The open cutoff is used whatever the low-pass parameter says, so the reported latency does
    // not move with it.
    outputDelay = dsp::iir::ovrspl4xDelay(dsp::iir::ovrspl4xCoefsDisto(), sampleFreq) +
                  dsp::iir::sectionPhaseDelay(1 / (kOpen + 1), 1 / (kOpen + 1), 0,
                                              (1 - kOpen) / (1 + kOpen), 0,
                                              1000.0 / sampleFreq);
    return int(std::lround(outputDelay));
}

void Dist3::updateParams(bool force)
{
    if (fstb::util::takeFlag(flagInput, force))
    {
        f0 = float(nat(paramHpf));
        // The shelf needs both f0 and the drive, so each group only marks it here; processPiece
        // designs it once, after both are up to date.
        inputDirty = true;
        const float r = float(nat(paramSlewIn));
        for (Channel& c : chn)
            c.slewIn.setRates(r, r);
    }
    if (fstb::util::takeFlag(flagGain, force))
    {
        const float g = float(nat(paramGain));
        inputDirty = true;
        classB = (natInt(paramClass) == 1);
        const int type = natInt(paramType);
        for (Channel& c : chn)
        {
            // The type has to be set before driveCompensation is asked below. All shapers share
            // it, so channel 0 answers for both channels.
            c.shaperNeg.setType(type);
            c.shaperPos.setType(type);
        }
        gain.target = 8 * g;
        comp.target = 0.125f * chn[0].shaperNeg.driveCompensation(g);
    }
    if (fstb::util::takeFlag(flagBias, force))
    {
        biasStatic.target = float(nat(paramBiasStatic));
        biasDynamic.target = float(nat(paramBiasDynamic));
        const float bf = float(nat(paramBiasLpf));
        // The flag also rises for the other bias parameters; the comparison spares a redesign when
        // the cutoff itself stayed put.
        if (bf != biasFreq)
        {
            biasFreq = bf;
            designBiasLpf();
        }
        feedback = (natInt(paramBiasSource) == 1);
    }
    if (fstb::util::takeFlag(flagOutput, force))
    {
        const float r = float(nat(paramSlewOut));
        for (Channel& c : chn)
            c.slewOut.setRates(r, r);
        const float lf = float(nat(paramLpf));
        if (lf != lpfFreq)
        {
            lpfFreq = lf;
            designOutputFilter();
        }
    }
    if (fstb::util::takeFlag(flagPsu, force))
    {
        psuOn = nat(paramPsuOn) >= 0.5;
        // A heavier load means a lower mains peak: a load of 0.1 gives 10, a load of 10 gives 0.1.
        const float amp = 1 / float(nat(paramPsuLoad));
        const float freq = float(nat(paramPsuFreq));
        for (Channel& c : chn)
        {
            c.psu.setAmplitude(amp);
            c.psu.setFreq(freq);
        }
    }
}

void Dist3::clearBuffers()
{
    for (Channel& c : chn)
    {
        c.inFilter.clearBuffers();
        c.biasLpf.clearBuffers();
        c.hpf4x.clearBuffers();
        c.outFilter.clearBuffers();
        c.slewIn.clearBuffers();
        c.slewOut.clearBuffers();
        c.upspl->clearBuffers();
        c.dwspl->clearBuffers();
        c.shaperNeg.clearBuffers();
        c.shaperPos.clearBuffers();
        c.psu.clearBuffers();
        c.ring.clearBuffers();
        c.lastBias = 0;
    }
    for (Ramp* r : {&gain, &comp, &biasStatic, &biasDynamic})
        r->settle();
    inputDirty = true;
}

void Dist3::render(const EffectBlock& b)
{
    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    if (!feedback)
    {
        processPiece(b.dst, b.src, b.nbrSpl, nbrChn);
        return;
    }
    float* dst[nbrChannels] = {};
    const float* src[nbrChannels] = {};
    // A block of 40 samples runs as 16, 16 and 8. Each piece starts the ramps anew, so a parameter
    // change glides over the first piece and the rest hold the target.
    for (int pos = 0; pos < b.nbrSpl; pos += feedbackPiece)
    {
        const int n = std::min(b.nbrSpl - pos, feedbackPiece);
        for (int c = 0; c < nbrChn; ++c)
        {
            dst[c] = b.dst[c] + pos;
            src[c] = b.src[c] + pos;
        }
        processPiece(dst, src, n, nbrChn);
    }
}

void Dist3::processPiece(float* const dst[], const float* const src[], int n, int nbrChn)
{
    // This moves the ramps on once per piece, outside the channel loop, so both channels follow
    // the same glide.
    for (Ramp* r : {&gain, &comp, &biasStatic, &biasDynamic})
        r->start();
    // The glides' step, computed for any length (no table to outgrow).
    const float invN = 1.0f / float(n);
    if (inputDirty)
    {
        designInputFilter();
        inputDirty = false;
    }
    const float k = classB ? 1.0f : (feedback ? 16.0f : 4.0f);
    // The direct source is measured before the drive, so its envelope is scaled by the drive here.
    // In class A the fed-back output goes without that factor and gets the larger k instead.
    const bool withGain = classB || !feedback;
    const int n4 = 4 * n;
    for (int ci = 0; ci < nbrChn; ++ci)
    {
        Channel& c = chn[ci];
        float* s = sig.data();
        float* bi = bias.data();
        c.inFilter.processBlock(s, src[ci], n);

        // Bias: static plus the dynamic amount of the source's low-passed magnitude. It moves
        // the operating point along the curve, up to the curve's knees and no farther: beyond
        // them the driven signal would sit on the flat ends and the voice would fall silent.
        const float* source = s;
        if (feedback)
        {
            // dst serves as scratch space for the delayed output. The input filter has already
            // consumed this channel's source, so processing in place still works.
            c.ring.read(dst[ci], n);
            source = dst[ci];
        }
        for (int i = 0; i < n; ++i)
            bi[i] = std::fabs(source[i]);
        c.biasLpf.processBlock(bi, bi, n);
        for (int i = 0; i < n; ++i)
        {
            const float t = float(i) * invN;
            const float st = biasStatic.prev + (biasStatic.cur - biasStatic.prev) * t;
            float d = -k * (biasDynamic.prev + (biasDynamic.cur - biasDynamic.prev) * t);
            if (withGain)
                d *= gain.prev + (gain.cur - gain.prev) * t;
            // In class A from the input, with a dynamic amount of 0.5 and drive 8, d is -4 * 0.5 *
            // 8 = -16. An envelope of 0.05 and a static bias of 0.2 give -0.6; an envelope of 0.1
            // would give -1.4 and is held at -1.
            bi[i] = std::clamp(st + d * bi[i], -maxBias, maxBias);
        }
        // The drive must follow the bias computation: source may point to s itself, and an earlier
        // multiplication would count the drive twice.
        for (int i = 0; i < n; ++i)
            s[i] *= gain.prev + (gain.cur - gain.prev) * float(i) * invN;

        float* u = sig4.data();
        float* w = bias4.data();
        c.upspl->processBlock(u, s, n);
        // The bias is raised to the fourfold rate by straight lines from the last value of the
        // previous piece, which avoids a step at the seam. Going from 0 to 0.4 gives 0.1, 0.2,
        // 0.3, 0.4.
        float v0 = c.lastBias;
        for (int i = 0; i < n; ++i)
        {
            const float v1 = bi[i];
            const float dv = v1 - v0;
            w[4 * i + 0] = v0 + dv * 0.25f;
            w[4 * i + 1] = v0 + dv * 0.5f;
            w[4 * i + 2] = v0 + dv * 0.75f;
            w[4 * i + 3] = v1;
            v0 = v1;
        }
        c.lastBias = v0;
        c.slewIn.processBlock(u, u, n4);
        c.hpf4x.processBlock(u, u, n4);

        if (!classB)
        {
            for (int i = 0; i < n4; ++i)
                u[i] += w[i];
            c.shaperNeg.processBlock(u, u, n4);
        }
        else
        {
            // Push-pull: each half through its own shaper. w receives the positive half.
            for (int i = 0; i < n4; ++i)
            {
                // The positive half is kept in p because the next line still needs the old w. With
                // u = 0.3 and w = -0.1 the halves are 0.2 and 0. A negative bias opens a dead
                // zone: at w = -0.1, any u within 0.0375 of zero gives silence in both halves.
                const float p = rect(u[i] + w[i]);
                u[i] = -rect(w[i] - u[i]);
                w[i] = p;
            }
            c.shaperNeg.processBlock(u, u, n4);
            c.shaperPos.processBlock(w, w, n4);
            for (int i = 0; i < n4; ++i)
                u[i] += w[i];
        }
        c.slewOut.processBlock(u, u, n4);
        if (psuOn)
            c.psu.processBlock(u, n4);
        c.dwspl->processBlock(s, u, n);
        for (int i = 0; i < n; ++i)
            s[i] *= comp.prev + (comp.cur - comp.prev) * float(i) * invN;
        // The ring takes the compensated signal ahead of the output filter, so the low-pass
        // setting has no influence on the bias.
        if (feedback)
            c.ring.write(s, n);
        c.outFilter.processBlock(dst[ci], s, n);
    }
}

} // namespace mfx::pi::dist3
