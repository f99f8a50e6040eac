/*
 * Computes the phase-jumping sine: update turns the settings into per-sample steps, tick advances
 * phase and sub-phase by them, and getVal combines the two into one value.
 */
#include "dsp/framework/ctrl/lfo/OscNPhase.h"

#include <cmath>

namespace mfx::dsp::ctrl::lfo
{

void OscNPhase::update()
{
    speed_ = fastExp2(float(8 * var0_));
    if (biphase_)
    {
        n_ = 2;
        inc_ = var1_;
    }
    else
    {
        n_ = int(std::lround(6 * var1_ + 2));
        n_ = (n_ < 2) ? 2 : (n_ > 8) ? 8 : n_;
        inc_ = 1.0 / n_;
    }
    const double g = sampleFreq_ * period_;
    phaseStep_ = 1 / (n_ * g);
    if (biphase_)
        phaseStep_ *= 2; // one cycle per period
    subStep_ = double(speed_) / g;
}

void OscNPhase::setPhase(double phase)
{
    phase_ = phase;
    subPhase_ = double(speed_) * phase * n_;
}

void OscNPhase::setVariation(int index, double value)
{
    if (index == 0)
        var0_ = value;
    else if (index == 1)
        var1_ = value;
    update();
}

void OscNPhase::tick(int nbrSpl)
{
    phase_ += nbrSpl * phaseStep_;
    if (phase_ >= 1)
        phase_ -= std::floor(phase_);
    subPhase_ += nbrSpl * subStep_;
    // A high speed can carry the sub-phase past several multiples of n_ in one block, hence fmod
    // rather than one subtraction.
    if (subPhase_ >= n_)
        subPhase_ = std::fmod(subPhase_, double(n_));
}

double OscNPhase::getVal() const
{
    // With four offsets, a sub-phase of 2.6 and a phase of 0.1 this gives 2 * 0.25 + 0.1 = 0.6.
    double p = std::floor(subPhase_) * inc_ + phase_;
    if (p >= 1)
        p -= std::floor(p);
    p = dist_.apply(p);
    double v = parabolicSine(float(p));
    if (sign_)
        v = -v;
    if (unipolar_)
        v = (v + 1) * 0.5;
    return v;
}

} // namespace mfx::dsp::ctrl::lfo
