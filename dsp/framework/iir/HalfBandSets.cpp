#include "dsp/framework/iir/HalfBandSets.h"

#include "dsp/framework/iir/PolyphaseIirDesign.h"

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

} // namespace mfx::dsp::iir
