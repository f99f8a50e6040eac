#include "dsp/shaping/cpx/Compex.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CORVANE_CPX_SSE2 1
#else
#define CORVANE_CPX_SSE2 0
#endif

namespace mfx::pi::cpx
{

namespace
{

constexpr float powerFloor = 1e-30f;
// The level below which the gain change fades out, and the width of the fade (log2 units).
constexpr float fadeLevel = -14;
constexpr float fadeWidth = 4;
constexpr float maxCut = -16;
constexpr float maxBoost = 8;
// The highest level that the curve lifts a signal to: +18 dBFS, so that the peaks of a voice,
// which the detector may read a few decibels lower, stay within +24 dBFS. An upward ratio above the
// threshold goes on expanding a loud voice without end (at 1:4 a full-scale tone 2 units over
// the threshold would take +36 dB); from here on the curve's output level stays flat, so only
// the makeup gain can take it further.
constexpr float ceilingLevel = 3;
// Above this level a signal gets back by the automatic makeup what it loses above the
// threshold.
constexpr float makeupRef = -4;
// Where the gain's slow part ends and its ripple begins, and the DC blocker of the ripple's
// product.
constexpr float rippleFreq = 5; // Hz
// Damping of the smoothing sections' prototype 1 / (s^2 + 1.85 s + 1).
constexpr float smoothDamp = 1.85f;
constexpr float smoothMinFreq = 1;
constexpr float smoothMaxFreq = 2000;

int roundUp4(int n)
{
    return (n + 3) & ~3;
}

// 2^x as dsp::fastExp2 computes it, for the range of the gains (|x| < 126, so the result is a
// normal float): the integer part goes straight into the exponent bits, without the library's
// floor and ldexp.
inline float exp2Gain(float x)
{
    const int t = int(x);
    const int i = t - int(float(t) > x);
    const float f = x - float(i);
    const float m = (f * (1.0f / 3) + 2.0f / 3) * f + 1;
    const std::uint32_t e = std::uint32_t(i + 127) << 23;
    float p2;
    std::memcpy(&p2, &e, sizeof(p2));
    return m * p2;
}

float followerCoef(float fs, float t)
{
    const float ft = fs * t;
    if (ft <= 1)
        return 1;
    return 1 - dsp::fastExp2(-0.6931472f / ft);
}

} // namespace

Compex::Compex(piapi::HostInterface& host)
    : EffectShell(host, EffectForm{EffectForm::Ramps::perChunk, EffectForm::Events::dispatched,
                                   EffectForm::Channels::own, chunk, 0})
{
    setDefaultNat(paramRatioHi, 1);
    setDefaultNat(paramRatioLo, 1);
    setDefaultNat(paramThresh, -2);
    setDefaultNat(paramAttack, 0.0001);
    setDefaultNat(paramRelease, 0.15);
    setDefaultNat(paramGain, 0);
    setDefaultNat(paramKnee, 0);
    for (int p : {paramAttack, paramRelease})
        observe(p, flagDetector);
    for (int p : {paramRatioHi, paramRatioLo, paramThresh, paramGain, paramKnee})
        observe(p, flagGain);
}

void Compex::computePowerBlock(float dst[], const float* const src[], int start, int end)
{
    const float* x = src[0] + start;
    for (int k = 0; k < end - start; ++k)
        dst[k] = x[k] * x[k] + powerFloor;
}

void Compex::computePowerBlockStereo(float dst[], const float* const src[], int start, int end)
{
    const float* x0 = src[0] + start;
    const float* x1 = src[1] + start;
    for (int k = 0; k < end - start; ++k)
        dst[k] = (x0[k] * x0[k] + powerFloor + x1[k] * x1[k]) * 0.5f;
}

int Compex::resetDsp(int maxBlockLen)
{
    fs = float(getSampleFreq());
    power.assign(size_t(std::min(chunk, roundUp4(maxBlockLen))), 0.0f);
    rippleBuf.assign(power.size(), 0.0f);
    slowCoef = 1 - std::exp(-2 * float(M_PI) * rippleFreq / fs);
    for (dsp::iir::OnePoleHpf& f : rippleDcBlock)
    {
        f.setFreq(rippleFreq);
        f.setSampleFreq(fs);
    }
    flagDetector.set();
    flagGain.set();
    updateParams(true);
    clearBuffers();
    return 0;
}

void Compex::updateDetector()
{
    const float atk = float(nat(paramAttack));
    const float rls = float(nat(paramRelease));
    follower->setAtkCoef(0, followerCoef(fs, atk));
    follower->setRlsCoef(0, followerCoef(fs, rls));

    // The smoothing follows the faster of the two times.
    const float fc = std::clamp(1 / std::min(atk, rls), smoothMinFreq, smoothMaxFreq);
    const float k = dsp::fastCot(fc / fs);
    const float inv = 1 / (k * k + smoothDamp * k + 1);
    const float b[3] = {inv, 2 * inv, inv};
    const float a[3] = {1, 2 * (1 - k * k) * inv, (k * k - smoothDamp * k + 1) * inv};
    for (int lane = 0; lane < dsp::iir::Biquad4Simd::nbrLanes; ++lane)
        smoother->setLaneCoefs(lane, b, a);
}

void Compex::updateGainComputer()
{
    slopeHi = float(nat(paramRatioHi));
    slopeLo = float(nat(paramRatioLo));
    thresh = float(nat(paramThresh));
    halfKnee = std::max(0.01f, float(nat(paramKnee))) * 0.5f;
    const float u = (slopeHi - slopeLo) * 0.25f;
    kneeQ = u / halfKnee;
    kneeM = (slopeHi + slopeLo) * 0.5f;
    kneeC = u * halfKnee;
    makeup = float(nat(paramGain));
    autoMakeup = 0;
    if (thresh - makeupRef < 0)
        autoMakeup = -(1 - slopeHi) * (thresh - makeupRef);
}

void Compex::updateParams(bool force)
{
    if (fstb::util::takeFlag(flagDetector, force))
        updateDetector();
    if (fstb::util::takeFlag(flagGain, force))
        updateGainComputer();
}

void Compex::clearBuffers()
{
    follower->clearBuffers();
    smoother->clearBuffers();
    slowFresh = true;
    for (dsp::iir::OnePoleHpf& f : rippleDcBlock)
        f.clearBuffers();
}

void Compex::computeGains(float buf[], int n) const
{
    const float t = thresh, lo = slopeLo, hi = slopeHi, h = halfKnee;
    const float q = kneeQ, m = kneeM, c = kneeC, mk = makeup, am = autoMakeup;
#if CORVANE_CPX_SSE2
    // Four at a time over the buffer's rounded length; the extra lanes compute garbage that
    // nobody reads.
    const __m128 vFloor = _mm_set1_ps(powerFloor);
    const __m128 vT = _mm_set1_ps(t), vLo = _mm_set1_ps(lo), vHi = _mm_set1_ps(hi);
    const __m128 vH = _mm_set1_ps(h), vNegH = _mm_set1_ps(-h);
    const __m128 vQ = _mm_set1_ps(q), vM = _mm_set1_ps(m), vC = _mm_set1_ps(c);
    const __m128 vMk = _mm_set1_ps(mk), vAm = _mm_set1_ps(am);
    const __m128 vCeil = _mm_set1_ps(ceilingLevel);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 third = _mm_set1_ps(1.0f / 3), twoThirds = _mm_set1_ps(2.0f / 3);
    const __m128 two = _mm_set1_ps(2.0f), fiveThirds = _mm_set1_ps(5.0f / 3);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 vFadeLevel = _mm_set1_ps(fadeLevel), vInvFade = _mm_set1_ps(1 / fadeWidth);
    const __m128 vCut = _mm_set1_ps(maxCut), vBoost = _mm_set1_ps(maxBoost);
    const __m128i mantMask = _mm_set1_epi32(0x007FFFFF), oneBits = _mm_set1_epi32(0x3F800000);
    const __m128i expMask = _mm_set1_epi32(0xFF), bias = _mm_set1_epi32(127);
    auto line = [&](__m128 d) {
        return _mm_add_ps(_mm_mul_ps(_mm_min_ps(d, zero), vLo),
                          _mm_mul_ps(_mm_max_ps(d, zero), vHi));
    };
    for (int i = 0; i < n; i += 4)
    {
        // fastLog2
        const __m128 p = _mm_max_ps(_mm_load_ps(buf + i), vFloor);
        const __m128i bits = _mm_castps_si128(p);
        const __m128 e =
            _mm_cvtepi32_ps(_mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), expMask), bias));
        const __m128 mant = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, mantMask), oneBits));
        const __m128 lg = _mm_sub_ps(
            _mm_add_ps(e, _mm_mul_ps(_mm_sub_ps(two, _mm_mul_ps(mant, third)), mant)), fiveThirds);
        const __m128 halfLevel = _mm_mul_ps(half, lg);
        const __m128 d = _mm_sub_ps(halfLevel, vT);
        const __m128 dk = _mm_min_ps(_mm_max_ps(d, vNegH), vH);
        const __m128 knee = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(vQ, dk), vM), dk), vC);
        const __m128 y = _mm_add_ps(_mm_sub_ps(knee, line(dk)), line(d));
        const __m128 fade = _mm_min_ps(
            _mm_max_ps(_mm_mul_ps(_mm_sub_ps(halfLevel, vFadeLevel), vInvFade), zero), one);
        const __m128 r = _mm_mul_ps(_mm_min_ps(_mm_max_ps(_mm_sub_ps(y, d), vCut), vBoost), fade);
        const __m128 room = _mm_max_ps(_mm_sub_ps(vCeil, halfLevel), zero);
        const __m128 curve = _mm_min_ps(_mm_add_ps(r, vAm), room);
        // exp2Gain
        const __m128 x = _mm_add_ps(curve, vMk);
        const __m128i ti = _mm_cvttps_epi32(x);
        const __m128 tf = _mm_cvtepi32_ps(ti);
        // Truncation rounds up below 0: one less there.
        const __m128i fi =
            _mm_add_epi32(ti, _mm_castps_si128(_mm_cmpgt_ps(tf, x))); // the mask is -1
        const __m128 f = _mm_sub_ps(x, _mm_cvtepi32_ps(fi));
        const __m128 poly =
            _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(f, third), twoThirds), f), one);
        const __m128 p2 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(fi, bias), 23));
        _mm_store_ps(buf + i, _mm_mul_ps(poly, p2));
    }
#else
    // The two slopes, each on its side of the threshold (exact: the other term is 0).
    auto line = [lo, hi](float d) { return std::min(d, 0.0f) * lo + std::max(d, 0.0f) * hi; };
    for (int i = 0; i < n; ++i)
    {
        // An undershoot of the smoothing below the floor reads as silence, not as its
        // magnitude.
        const float halfLevel = 0.5f * dsp::fastLog2(std::max(buf[i], powerFloor));
        const float d = halfLevel - t;
        // Inside the knee the lines cancel and the quadratic is left; outside it the
        // quadratic meets the line at the knee's edge, where the difference is 0.
        const float dk = std::min(std::max(d, -h), h);
        const float knee = (q * dk + m) * dk + c;
        const float y = (knee - line(dk)) + line(d);
        const float fade =
            std::min(std::max((halfLevel - fadeLevel) * (1 / fadeWidth), 0.0f), 1.0f);
        const float r = std::min(std::max(y - d, maxCut), maxBoost) * fade;
        // A boost takes the level at most to the ceiling; a cut is left as it is.
        const float curve = std::min(r + am, std::max(ceilingLevel - halfLevel, 0.0f));
        buf[i] = exp2Gain(curve + mk);
    }
#endif
}

void Compex::render(const EffectBlock& b)
{
    // The shell hands chunks of at most `chunk` samples; the buffer may be shorter only when
    // the reset maximum is.
    const int n = b.nbrSpl;
    if (b.nbrSrcChn <= 0 || b.nbrDstChn <= 0)
    {
        for (int c = 0; c < b.nbrDstChn; ++c)
            std::fill(b.dst[c], b.dst[c] + n, 0.0f);
        return;
    }
    float* p = power.data();
    if (b.nbrSrcChn == 2)
        computePowerBlockStereo(p, b.src, 0, n);
    else
        computePowerBlock(p, b.src, 0, n);
    follower->processBlock(p, p, n);
    smoother->processBlockSerial(p, p, n);
    computeGains(p, n);

    // The gain's slow part, and what is left of it: its ripple. After a clear the slow part
    // starts at the first gain, so that a flat curve passes every sample unchanged.
    float* const ripple = rippleBuf.data();
    if (slowFresh)
    {
        slowGain = p[0];
        slowFresh = false;
    }
    for (int i = 0; i < n; ++i)
    {
        slowGain += slowCoef * (p[i] - slowGain);
        ripple[i] = p[i] - slowGain;
        p[i] = slowGain;
    }

    // Each output from its own input, or every output from input 0 when there are fewer inputs
    // than outputs.
    const bool own = b.nbrSrcChn >= b.nbrDstChn;
    for (int c = 0; c < b.nbrDstChn; ++c)
    {
        const float* s = b.src[own ? c : 0];
        float* d = b.dst[c];
        dsp::iir::OnePoleHpf& blocker = rippleDcBlock[c];
        for (int i = 0; i < n; ++i)
            d[i] = s[i] * p[i] + blocker.processSample(s[i] * ripple[i]);
    }
}

} // namespace mfx::pi::cpx
