/*
 * Follows a level with a one-pole smoother whose coefficient is chosen at each sample by the sign
 * of the error. All processing calls share one state, which holds a mean square under
 * processBlockRms and a plain level otherwise, so alternating them without clearing mixes units.
 */
#include "dsp/framework/iir/EnvFollowerAR.h"

#include "dsp/framework/fstb/Math.h"

#include <algorithm>
#include <cmath>

namespace mfx::dsp::iir
{
namespace
{

float coefFromTime(float fs, float t)
{
    // 44100 Hz and 0.001 s give 1 / 44.601 = 0.02242. The limit of 1 acts when fs * t is below
    // 0.499 and prevents overshoot.
    return std::min(1.0f, 1.0f / (fs * t + 0.501f));
}

} // namespace

void EnvFollowerAR::setSampleFreq(double fs)
{
    sampleFreq = float(fs);
    updateCoefs();
}

void EnvFollowerAR::setTimes(float attack, float release)
{
    attackTime = attack;
    releaseTime = release;
    updateCoefs();
}

void EnvFollowerAR::updateCoefs()
{
    attackCoef = coefFromTime(sampleFreq, attackTime);
    releaseCoef = coefFromTime(sampleFreq, releaseTime);
}

float EnvFollowerAR::processBlock(const float src[], int nbrSpl)
{
    float s = state;
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float d = src[i] - s;
        s += d * ((d >= 0) ? attackCoef : releaseCoef);
    }
    state = s;
    return s;
}

float EnvFollowerAR::processBlockRms(const float src[], int nbrSpl)
{
    float s = state;
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float d = src[i] * src[i] - s;
        s += d * ((d >= 0) ? attackCoef : releaseCoef);
    }
    state = s;
    return std::sqrt(s);
}

float EnvFollowerAR::processConst(float x, int nbrSpl)
{
    const float d = x - state;
    const float c = (d >= 0) ? attackCoef : releaseCoef;
    // After n steps (1 - c)^n of the distance remains. As c is at most 1, the error never changes
    // sign, so one coefficient serves the whole run.
    const float g = (nbrSpl < 100000) ? 1 - fstb::powInt(1 - c, nbrSpl)
                                      : float(1 - std::pow(double(1 - c), double(nbrSpl)));
    state += g * d;
    return state;
}

} // namespace mfx::dsp::iir
