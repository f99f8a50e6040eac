/*
 * Designs the coefficient sets of the quadrature pair on first request and keeps each one for the
 * life of the process.
 */
#include "dsp/framework/iir/PolyphaseIirDesign.h"
#include "dsp/modulation/phase1/Phase90Simd.h"

#include <array>

namespace mfx::pi::phase1
{

namespace
{

// Each N has its own static, so only the first call's bandwidth counts; phase90Coefs ties each N
// to one value.
template <int N> const double* designed(double transitionBw)
{
    // Built under the once-only guard of a local static.
    static const std::array<double, N> coefs = [transitionBw]
    {
        std::array<double, N> c{};
        dsp::iir::PolyphaseIirDesign::computeCoefs(c.data(), N, transitionBw);
        return c;
    }();
    return coefs.data();
}

} // namespace

const double* phase90Coefs(int nbrCoefs)
{
    switch (nbrCoefs)
    {
    case 4:
        return designed<4>(0.01);
    case 8:
        return designed<8>(0.001);
    case 16:
        return designed<16>(0.00005);
    case 32:
        return designed<32>(0.00005);
    default:
        return nullptr;
    }
}

} // namespace mfx::pi::phase1
