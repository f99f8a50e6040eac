#include "dsp/shaping/cpx/Compex.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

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
// Above this level a signal gets back by the automatic makeup what it loses above the
// threshold.
constexpr float makeupRef = -4;
// Damping of the smoothing sections' prototype 1 / (s^2 + 1.85 s + 1).
constexpr float smoothDamp = 1.85f;
constexpr float smoothMinFreq = 1;
constexpr float smoothMaxFreq = 2000;

int roundUp4(int n)
{
    return (n + 3) & ~3;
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
                                   EffectForm::Channels::defaultRule, chunk, 0})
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
    if (thresh - makeupRef < 0)
        makeup -= (1 - slopeHi) * (thresh - makeupRef);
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
}

float Compex::gainForPower(float p) const
{
    // An undershoot of the smoothing below the floor reads as silence, not as its magnitude.
    const float halfLevel = 0.5f * dsp::fastLog2(std::max(p, powerFloor));
    const float d = halfLevel - thresh;
    float y;
    if (std::fabs(d) < halfKnee)
        y = (kneeQ * d + kneeM) * d + kneeC;
    else
        y = d * ((d < 0) ? slopeLo : slopeHi);
    const float fade = std::clamp((halfLevel - fadeLevel) * (1 / fadeWidth), 0.0f, 1.0f);
    const float r = std::clamp(y - d, maxCut, maxBoost) * fade;
    return dsp::fastExp2(r + makeup);
}

void Compex::render(const EffectBlock& b)
{
    // The shell hands chunks of at most `chunk` samples; the buffer may be shorter only when
    // the reset maximum is.
    const int n = b.nbrSpl;
    float* p = power.data();
    if (b.nbrSrcChn == 2)
        computePowerBlockStereo(p, b.src, 0, n);
    else
        computePowerBlock(p, b.src, 0, n);
    follower->processBlock(p, p, n);
    smoother->processBlockSerial(p, p, n);
    for (int i = 0; i < n; ++i)
        p[i] = gainForPower(p[i]);

    // With fewer sources than outputs, the shell's rule copies output 0 to the rest.
    for (int c = 0; c < b.nbrChn(); ++c)
    {
        const float* s = b.src[c];
        float* d = b.dst[c];
        for (int i = 0; i < n; ++i)
            d[i] = s[i] * p[i];
    }
}

} // namespace mfx::pi::cpx
