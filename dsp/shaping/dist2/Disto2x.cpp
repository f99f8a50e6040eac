/*
 * Splits the input into two bands, distorts the high one in two stages in series and mixes the
 * clean low one back in. resetDsp sizes the buffers and passes the sample rate on, updateParams
 * turns parameters into targets, and render glides from the previous block's values to them. In
 * render, the detector and the crossover read the input first; the high band then passes the
 * low-pass, the transient gain, both stages, the DC blocker and the density gain in its main
 * buffer. The outputs are written last, after the inputs have been read.
 */
#include "dsp/shaping/dist2/Disto2x.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist2
{

namespace
{

constexpr float dcFreq = 30;         // Hz, the DC blocker after the stages
constexpr float detShelfFreq = 2000; // Hz, the detector's pre-filter
// Added to both sides of the envelope ratios, so that silence gives a ratio of 1 and no division
// by zero.
constexpr float ratioEps = 1e-18f;
// Keeps the measured power above zero, since render divides by the root of the followed output
// level.
constexpr float powerFloor = 1e-30f;

int roundUp4(int n)
{
    return (n + 3) & ~3;
}

// One-pole coefficient for a time t in seconds. At 44100 Hz, 1 ms gives 1 / (44.1 + 0.501), about
// 0.022; the cap at 1 keeps very short times from overshooting the input.
float followerCoef(float fs, float t)
{
    return std::min(1.0f, 1 / (fs * t + 0.501f));
}

// dst = a + (b - a) * m, m gliding from m0 to m1 over n samples; dst may equal a or b.
void crossfadeRamped(float dst[], const float a[], const float b[], int n, float m0, float m1)
{
    const float step = (m1 - m0) / float(n);
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] + (b[i] - a[i]) * (m0 + step * float(i));
}

} // namespace

// ---- Crossover ----

void Disto2x::Crossover::design(float k)
{
    // k is the cotangent from the bilinear transform. The first-order section goes from +1 at DC
    // to -1 at Nyquist, whereas the second-order ones are +1 at both ends; the branches therefore
    // agree at DC and oppose each other at Nyquist, which is what separates the bands.
    p = (1 - k) / (1 + k);
    const auto ap2 = [k](float q, float& c0, float& c1)
    {
        // Numerator and denominator hold the same coefficients in reverse order, so c0 and c1
        // describe the whole section and its gain is 1 at all frequencies.
        const float inv = 1 / (k * k + q * k + 1);
        c0 = (k * k - q * k + 1) * inv;
        c1 = 2 * (1 - k * k) * inv;
    };
    ap2(1.5f, a0, a1);
    ap2(0.5f, b0, b1);
}

void Disto2x::Crossover::clearBuffers()
{
    ax1 = ax2 = ay1 = ay2 = 0;
    px1 = py1 = 0;
    bx1 = bx2 = by1 = by2 = 0;
}

void Disto2x::Crossover::process(float low[], float high[], const float src[], int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Halved up front, since the sum and the difference of two unit-gain branches would reach
        // twice the input.
        const float h = src[i] * 0.5f;
        const float ya = a0 * (h - ay2) + a1 * (ax1 - ay1) + ax2;
        ax2 = ax1;
        ax1 = h;
        ay2 = ay1;
        ay1 = ya;
        // Branch B runs its first-order section before its second-order one, which takes yp as
        // input.
        const float yp = p * (h - py1) + px1;
        px1 = h;
        py1 = yp;
        const float yb = b0 * (yp - by2) + b1 * (bx1 - by1) + bx2;
        bx2 = bx1;
        bx1 = yp;
        by2 = by1;
        by1 = yb;
        // low + high is twice ya, the input through branch A alone, so equal parts of both bands
        // add up to a flat magnitude with only the phase changed.
        low[i] = ya + yb;
        high[i] = ya - yb;
    }
}

// ---- Level follower ----

void Disto2x::LevelFollower::setSampleFreq(float fs)
{
    atk = followerCoef(fs, 0.001f);
    rls = followerCoef(fs, 0.05f);
}

// The state carries over from block to block. Rising powers use the 1 ms coefficient and falling
// ones the 50 ms one, so the level jumps up fast and sinks slowly.
float Disto2x::LevelFollower::run(const float pow[], int n)
{
    float s = state;
    for (int i = 0; i < n; ++i)
    {
        const float d = pow[i] - s;
        s += d * ((d >= 0) ? atk : rls);
    }
    state = s;
    return s;
}

// ---- Effect ----

Disto2x::Disto2x(piapi::HostInterface& host) : EffectShell(host)
{
    setDefaultNat(paramXoverFreq, 30);
    setDefaultNat(paramPreLpf, 20480);
    setDefaultNat(paramAttack, 1);
    setDefaultNat(paramSustain, 1);
    // Stage 1 owns parameters 4 to 8 and stage 2 owns 9 to 13. Each stage has its own flag, so a
    // change in one does not redesign the filters of the other.
    for (int s = 0; s < Disto2xDesc::nbrStages; ++s)
    {
        const int o = s * stageParamStride;
        setDefaultNat(paramS1Hpf + o, 30);
        setDefaultNat(paramS1Bias + o, 0);
        setDefaultNat(paramS1Type + o, 0);
        setDefaultNat(paramS1Gain + o, 1);
        setDefaultNat(paramS1Lpf + o, 20480);
        for (int p = paramS1Hpf; p <= paramS1Lpf; ++p)
            observe(p + o, flagStage[s]);
        setRampTime(paramS1Bias + o, 0.01);
        setRampTime(paramS1Gain + o, 0.01);
    }
    setDefaultNat(paramMixS12, 1);
    setDefaultNat(paramMixLow, 0);
    setDefaultNat(paramDensity, 1);
    setDefaultNat(paramThreshold, 0);
    for (int p : {paramXoverFreq, paramPreLpf, paramAttack, paramSustain, paramMixS12, paramMixLow,
                  paramDensity, paramThreshold})
        observe(p, flagMain);
    for (int p :
         {paramAttack, paramSustain, paramMixS12, paramMixLow, paramDensity, paramThreshold})
        setRampTime(p, 0.01);
}

void Disto2x::designInputLpf()
{
    for (Channel& c : chn)
        designButterworth(c.inLpf, lpfFreq, invFs, false);
}

int Disto2x::resetDsp(int maxBlockLen)
{
    fs = float(sampleFreq);
    invFs = 1 / fs;
    const int len = roundUp4(maxBlockLen);
    const float kDc = dsp::fastCot(dcFreq * invFs);
    for (Channel& c : chn)
    {
        for (Buffer* buf : {&c.low, &c.main, &c.s1, &c.s2})
            buf->assign(size_t(len), 0.0f);
        // First-order high-pass: the two feed-forward coefficients cancel at DC, and the gain at
        // Nyquist is 1.
        c.dcB0 = kDc / (kDc + 1);
        c.dcB1 = -c.dcB0;
        c.dcA1 = (1 - kDc) / (1 + kDc);
    }
    for (Buffer* buf : {&att, &sus, &powIn, &powOut})
        buf->assign(size_t(len), 0.0f);
    frames.assign(size_t(len) * Disto2xEnvFollower::nbrLanes, 0.0f);

    // Detector: a first-order high shelf (0.125 + 3 s/w) / (1 + s/w), then the lanes.
    const float k = float(1 / std::tan(3.14159265358979323846 * detShelfFreq / sampleFreq));
    // The gain is 0.125 at DC and 3 at Nyquist, so the detector reacts far more to bright onsets
    // than to bass.
    preB0 = (0.125f + 3 * k) / (1 + k);
    preB1 = (0.125f - 3 * k) / (1 + k);
    preA1 = (1 - k) / (1 + k);
    // 10 ms in samples, 441 at 44100 Hz, used by the two attack lanes.
    const int hold = int(std::lround(sampleFreq / 100));
    // Lanes 0 and 1 differ in rise time and expose attacks; lanes 2 and 3 differ in fall time and
    // expose sustains. Times are in seconds.
    const float rise[4] = {0.0001f, 0.015f, 0.004f, 0.004f};
    const float fall[4] = {0.015f, 0.015f, 0.15f, 0.45f};
    for (int l = 0; l < Disto2xEnvFollower::nbrLanes; ++l)
        follower.setLane(l, followerCoef(fs, rise[l]), followerCoef(fs, fall[l]),
                         (l < 2) ? hold : 0);

    outputDelay = openLpfDelay(invFs, sampleFreq);
    // The stages take the new rate here, before the forced update below designs their filters.
    for (Disto2xStage& s : stage)
        outputDelay += s.reset(sampleFreq, maxBlockLen);
    lvlIn.setSampleFreq(fs);
    lvlOut.setSampleFreq(fs);
    xoverDirty = true;
    lpfFreq = -1; // designs at the forced update
    flagMain.set();
    for (auto& f : flagStage)
        f.set();
    // Must precede clearBuffers, which copies the mixes just read into the glide starts.
    updateParams(true);
    clearBuffers();
    return int(std::lround(outputDelay));
}

void Disto2x::updateParams(bool force)
{
    if (fstb::util::takeFlag(flagMain, force))
    {
        const float xf = float(nat(paramXoverFreq));
        if (xf != xoverFreq)
        {
            xoverFreq = xf;
            xoverDirty = true;
        }
        const float lf = float(nat(paramPreLpf));
        if (lf != lpfFreq)
        {
            lpfFreq = lf;
            designInputLpf();
        }
        // Gain modifiers are kept as octaves, so that render can weight and add them in the
        // exponent: a gain of 4 becomes 2, and 1 becomes 0, no effect.
        attA = dsp::fastLog2(float(nat(paramAttack)));
        susS = dsp::fastLog2(float(nat(paramSustain)));
        mixS12 = float(nat(paramMixS12));
        mixLow = float(nat(paramMixLow));
        density = float(nat(paramDensity));
        threshold = float(nat(paramThreshold));
    }
    for (int s = 0; s < Disto2xDesc::nbrStages; ++s)
    {
        if (!fstb::util::takeFlag(flagStage[s], force))
            continue;
        const int o = s * stageParamStride;
        Disto2xStage& st = stage[s];
        st.setHpfFreq(float(nat(paramS1Hpf + o)));
        st.setBias(float(nat(paramS1Bias + o)));
        // The type is set before the gain, so the compensation computed by setGain already belongs
        // to the new type.
        st.setType(natInt(paramS1Type + o));
        st.setGain(float(nat(paramS1Gain + o)));
        st.setLpfFreq(float(nat(paramS1Lpf + o)));
    }
}

void Disto2x::clearBuffers()
{
    for (Channel& c : chn)
    {
        c.inLpf.clearBuffers();
        c.dcX1 = c.dcY1 = 0;
        c.preX1 = c.preY1 = 0;
        c.xover.clearBuffers();
    }
    follower.clearBuffers();
    for (Disto2xStage& s : stage)
        s.clearBuffers();
    lvlIn.state = 0;
    lvlOut.state = 0;
    mixS12Prev = mixS12;
    mixLowPrev = mixLow;
    gainPrev = gain;
}

void Disto2x::runDetector(const EffectBlock& b, int nbrChn)
{
    const int n = b.nbrSpl;
    const float scale = 1.0f / float(nbrChn);
    float* fr = frames.data();
    for (int i = 0; i < n; ++i)
    {
        float sum = 0;
        for (int ci = 0; ci < nbrChn; ++ci)
        {
            Channel& c = chn[ci];
            const float x = b.src[ci][i];
            const float y = preB0 * x + preB1 * c.preX1 - preA1 * c.preY1;
            c.preX1 = x;
            c.preY1 = y;
            sum += std::fabs(y);
        }
        // The channels share one averaged envelope, so the transient gain moves them alike and
        // leaves their balance as it is.
        const float m = sum * scale;
        for (int l = 0; l < Disto2xEnvFollower::nbrLanes; ++l)
            fr[i * 4 + l] = m;
    }
    follower.followEnvelope(fr, fr, n);
    for (int i = 0; i < n; ++i)
    {
        const float* e = fr + i * 4;
        // On an onset the fast lane 0 runs ahead of lane 1 and the ratio exceeds 1; in a decay the
        // slowly falling lane 3 stays above lane 2. Ratios below 1 are cut to 0, so neither
        // measure works in reverse.
        att[size_t(i)] = std::max(0.0f, dsp::fastLog2((e[0] + ratioEps) / (e[1] + ratioEps)));
        sus[size_t(i)] = std::max(0.0f, dsp::fastLog2((e[3] + ratioEps) / (e[2] + ratioEps)));
    }
}

void Disto2x::measurePower(float dst[], const float* const src[], int n, int nbrChn) const
{
    const float scale = 1.0f / float(nbrChn);
    for (int i = 0; i < n; ++i)
    {
        float sum = 0;
        for (int c = 0; c < nbrChn; ++c)
            sum += src[c][i] * src[c][i];
        dst[i] = sum * scale + powerFloor;
    }
}

void Disto2x::render(const EffectBlock& b)
{
    const int n = b.nbrSpl;
    const int nbrChn = std::min(b.nbrChn(), int(nbrChannels));
    if (b.first && isJumpRequested())
    {
        mixS12Prev = mixS12;
        mixLowPrev = mixLow;
        gainPrev = gain;
    }
    // Designed here rather than in updateParams, so several changes between two blocks cost one
    // design. The filter memories are kept.
    if (xoverDirty)
    {
        const float k = dsp::fastCot(std::min(xoverFreq * invFs, 0.49f));
        for (Channel& c : chn)
            c.xover.design(k);
        xoverDirty = false;
    }

    // The detector hears every input, also the one a mono output leaves unrendered.
    runDetector(b, std::min(b.nbrSrcChn, int(nbrChannels)));
    float* mainPtr[nbrChannels];
    float* s1Ptr[nbrChannels];
    float* s2Ptr[nbrChannels];
    for (int ci = 0; ci < nbrChannels; ++ci)
    {
        mainPtr[ci] = chn[ci].main.data();
        s1Ptr[ci] = chn[ci].s1.data();
        s2Ptr[ci] = chn[ci].s2.data();
    }
    for (int ci = 0; ci < nbrChn; ++ci)
        chn[ci].xover.process(chn[ci].low.data(), mainPtr[ci], b.src[ci], n);

    const bool compensate = density < 1;
    float lIn = 1;
    if (compensate)
    {
        // The reference level is that of the high band before the low-pass, the transient gain and
        // the stages.
        measurePower(powIn.data(), mainPtr, n, nbrChn);
        lIn = lvlIn.run(powIn.data(), n);
    }

    // Each measure counts up to one octave of envelope ratio, so that the transient gain goes
    // at most as far as its modifier (the knob's dB), up or down.
    for (int ci = 0; ci < nbrChn; ++ci)
    {
        float* m = mainPtr[ci];
        chn[ci].inLpf.processBlock(m, m, n);
        if (attA != 0 || susS != 0)
        {
            // With an attack gain of 4, attA is 2: a measure of 0.5 gives 2^1 = 2, and from 1
            // upwards the gain stays at 4.
            for (int i = 0; i < n; ++i)
                m[i] *= dsp::fastExp2(std::min(att[size_t(i)], 1.0f) * attA +
                                      std::min(sus[size_t(i)], 1.0f) * susS);
        }
    }

    stage[0].process(s1Ptr, mainPtr, n, nbrChn);
    stage[1].process(s2Ptr, s1Ptr, n, nbrChn);

    for (int ci = 0; ci < nbrChn; ++ci)
    {
        Channel& c = chn[ci];
        float* m = mainPtr[ci];
        // From here on main holds the blend; the stages have finished reading it as their input.
        crossfadeRamped(m, s1Ptr[ci], s2Ptr[ci], n, mixS12Prev, mixS12);
        float x1 = c.dcX1, y1 = c.dcY1;
        for (int i = 0; i < n; ++i)
        {
            const float x = m[i];
            const float y = c.dcB0 * x + c.dcB1 * x1 - c.dcA1 * y1;
            x1 = x;
            y1 = y;
            m[i] = y;
        }
        c.dcX1 = x1;
        c.dcY1 = y1;
    }

    gain = 1;
    if (compensate)
    {
        measurePower(powOut.data(), mainPtr, n, nbrChn);
        const float lOut = lvlOut.run(powOut.data(), n);
        const float rOut = std::sqrt(lOut);
        // The ratio is capped at 1, so density only turns the output down. The threshold replaces
        // a lower input level, which keeps quiet passages from being pulled all the way down.
        const float ratio = std::min(1.0f, std::max(threshold, std::sqrt(lIn)) / rOut);
        // With input level 0.1, output level 0.4, threshold 0 and density 0.5, the ratio is 0.25
        // and the gain 0.25^0.5 = 0.5. Density 0 would give 0.25, the full way back to the input
        // level. The other limit, 2 / rOut, holds the followed level at 2 or below.
        gain = std::min(2 / rOut, std::pow(ratio, 1 - density));
        if (b.first && isJumpRequested())
            gainPrev = gain;
    }
    // gainPrev is tested too, so that the gain still glides back to 1 in the block after density
    // reaches 1.
    if (gain != 1 || gainPrev != 1)
    {
        const float step = (gain - gainPrev) / float(n);
        for (int ci = 0; ci < nbrChn; ++ci)
            for (int i = 0; i < n; ++i)
                mainPtr[ci][i] *= gainPrev + step * float(i);
    }

    // A mix of 0 gives the distorted band alone and 1 the clean low band alone.
    for (int ci = 0; ci < nbrChn; ++ci)
        crossfadeRamped(b.dst[ci], mainPtr[ci], chn[ci].low.data(), n, mixLowPrev, mixLow);

    mixS12Prev = mixS12;
    mixLowPrev = mixLow;
    gainPrev = gain;
}

} // namespace mfx::pi::dist2
