/*
 * Designs each coefficient set inside a function-local static, so callers share one object whose
 * reference stays valid, and derives a chain's delay from the coefficients alone.
 */
#include "dsp/framework/iir/HalfBandSets.h"

#include "dsp/framework/iir/PolyphaseIirDesign.h"

#include <cmath>

namespace mfx::dsp::iir
{
namespace
{

Ovrspl4xCoefs design(double tbw42, double tbw21)
{
    Ovrspl4xCoefs c{};
    PolyphaseIirDesign::computeCoefs(c.stage42.data(), int(c.stage42.size()), tbw42);
    PolyphaseIirDesign::computeCoefs(c.stage21.data(), int(c.stage21.size()), tbw21);
    return c;
}

} // namespace

const Ovrspl4xCoefs& ovrspl4xCoefsSteep()
{
    static const Ovrspl4xCoefs c = design(0.255, 0.01);
    return c;
}

const Ovrspl4xCoefs& ovrspl4xCoefsDisto()
{
    static const Ovrspl4xCoefs c = design(0.225513, 0.0159287);
    return c;
}

double ovrspl4xDelay(const Ovrspl4xCoefs& set, double sampleFreq)
{
    // Each frequency is 1 kHz relative to that stage's higher rate: at 48000 Hz, 0.0104 here and
    // 0.0052 for the 4x stage. Only the even-index chain is summed; in the passband both chains
    // have nearly the same phase, so it stands for the whole filter.
    const double g21 = PolyphaseIirDesign::computePathGroupDelay(
        set.stage21.data(), int(set.stage21.size()), 1000.0 / (2 * sampleFreq), false);
    const double g42 = PolyphaseIirDesign::computePathGroupDelay(
        set.stage42.data(), int(set.stage42.size()), 1000.0 / (4 * sampleFreq), false);
    // Up: g21 / 2 + g42 / 4; down: (g21 - 1) / 2 + (g42 - 1) / 4.
    return g21 + 0.5 * g42 - 0.75;
}

int ovrspl4xLatency(const Ovrspl4xCoefs& set, double sampleFreq)
{
    return int(std::lround(ovrspl4xDelay(set, sampleFreq)));
}

} // namespace mfx::dsp::iir
