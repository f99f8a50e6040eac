/*
 * Limits a signal between two simulated supply rails that the mains refills and the output drains.
 * The setters work out per-sample constants through design, and processBlock sends each sample
 * through the positive rail, then inverted through the negative one.
 */
#include "dsp/shaping/dist3/Dist3PsuModel.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist3
{

void Dist3PsuModel::setSampleFreq(float r)
{
    rate = r;
    // 0.3 ms over five time constants.
    const float c = std::min(1.0f, 1 / (r * 0.00006f + 0.501f));
    railPos.coef = c;
    railNeg.coef = c;
    design();
}

void Dist3PsuModel::setFreq(float f)
{
    freq = f;
    design();
}

void Dist3PsuModel::setDecay(float d)
{
    decay = d;
    design();
}

void Dist3PsuModel::design()
{
    // Setters may arrive before the sample rate is known; nothing is derived until all three
    // values are positive.
    if (!(rate > 0 && decay > 0 && freq > 0))
        return;
    // The share of charge left after half a mains period, per sample.
    const double e = std::exp(std::log(double(decay)) / (0.5 * rate / freq));
    voltPerCharge = float(1 - e);
    chargePerVolt = float(1 / (1 - e));
    phaseStep = std::uint32_t(std::llround(double(freq) * 4294967296.0 / rate));
}

void Dist3PsuModel::clearBuffers()
{
    railPos = {0, 0, 0, railPos.coef};
    railNeg = {0, 0, 0, railNeg.coef};
    chargePos = chargeNeg = 0;
    phase = 0;
}

float Dist3PsuModel::limitSoftKnee(float a, float l)
{
    if (a <= 0.75f * l)
        return a;
    // With an empty rail (l = 0) one of these two returns applies to any number, so the division
    // below never meets zero.
    if (a >= 1.25f * l)
        return l;
    const float t = 1 - 0.5f * (a - 0.75f * l) / (0.25f * l);
    return 0.75f * l + 0.25f * l * (1 - t * t);
}

float Dist3PsuModel::processRail(RiseSmoother& rail, float& charge, float x, float v) const
{
    if (rail.out < v)
    {
        const float r = rail.processSample(v);
        charge = r * chargePerVolt;
        return limitSoftKnee(x, r);
    }
    const float y = limitSoftKnee(x, rail.out);
    if (y > 0)
    {
        // At full draw y equals the rail, and each sample leaves the share e of the charge.
        charge -= y;
        rail.processSample(charge * voltPerCharge);
    }
    return y;
}

void Dist3PsuModel::processBlock(float buf[], int nbrSpl)
{
    for (int i = 0; i < nbrSpl; ++i)
    {
        const std::uint32_t p = phase;
        phase += phaseStep;
        // A parabolic sine of the phase in turns, rectified.
        const float c = float(std::int32_t(p)) * (1.0f / 4294967296.0f);
        // A quarter turn gives 2 - 1 = 1.
        float s = 8 * c - 16 * c * std::fabs(c);
        s = (std::fabs(s) * s - s) * 0.224008f + s;
        const float v = std::fabs(amp * s);
        const float y = processRail(railPos, chargePos, buf[i], v);
        const float z = processRail(railNeg, chargeNeg, -y, v);
        buf[i] = -z;
    }
}

} // namespace mfx::pi::dist3
