#pragma once

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/ApproxRecip.h"
#include "dsp/framework/iir/Sections.h"

#include <algorithm>

namespace mfx::pi::cdsp
{

// Second-order Butterworth section by the bilinear transform with the fast cotangent, at freq
// for the rate 1 / invFs.
inline void designButterworth(dsp::iir::BiquadDf1& s, float freq, float invFs, bool highPass)
{
    constexpr float sqrt2 = 1.4142135f;
    const float k = dsp::fastCot(std::clamp(freq * invFs, 1e-6f, 0.49f));
    const float k2 = k * k;
    const float d = dsp::iir::approxRecipRefined(k2 + sqrt2 * k + 1);
    const float g = highPass ? k2 * d : d;
    s.b0 = g;
    s.b1 = highPass ? -2 * g : 2 * g;
    s.b2 = g;
    s.a1 = 2 * (1 - k2) * d;
    s.a2 = (k2 - sqrt2 * k + 1) * d;
}

} // namespace mfx::pi::cdsp
