#pragma once

#include <cmath>
#include <complex>

namespace mfx::dsp::iir
{

// Phase delay in samples, -arg H / (2 pi f), of the section (b0 + b1 z^-1 + b2 z^-2) /
// (1 + a1 z^-1 + a2 z^-2) at f cycles per sample, for a section that turns the phase at f by
// less than half a turn: what it delays a tone of that frequency by.
inline double sectionPhaseDelay(double b0, double b1, double b2, double a1, double a2, double f)
{
    const double w = 2 * M_PI * f;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h = (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
    return -std::arg(h) / w;
}

} // namespace mfx::dsp::iir
