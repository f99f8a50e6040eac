/*
 * Derives one second-order filter from two cut frequencies and runs it in place, carrying its two
 * states from call to call.
 */
#include "dsp/modulation/verb2/BandSvf.h"

#include <cmath>

namespace mfx::pi::verb2
{

bool BandSvf::design(Coefs& c, double fl, double fh, double fs)
{
    if (fh <= 0)
        return false;
    const double pi = 3.14159265358979323846;
    const double wl = std::tan(pi * fl / fs);
    const double wh = std::tan(pi * fh / fs);
    const double g = std::sqrt(wl * wh);
    // Damping k and centre g reproduce the two separate first-order poles; equal cuts give k = 2.
    const double k = std::sqrt(wl / wh) + std::sqrt(wh / wl);
    const double x = std::atan(g);
    const double s = std::sin(x);
    const double s2 = std::sin(2 * x);
    const double e = 1 / (k * s2 + 2);
    c.c0 = float(e * s2);
    c.c1 = float(-(2 * s * s + k * s2) * e);
    c.c2 = float(2 * s * s * e);
    c.m2 = 0;
    if (fl <= fh)
    {
        c.m0 = 0;
        // Scales the band output to the series pair: with equal cuts m1 is 1 and the centre gain
        // m1 / k is 0.5, or 0.707 twice.
        c.m1 = float(std::sqrt(wh / wl));
    }
    else
    {
        c.m0 = 1;
        c.m1 = float(std::sqrt(wh / wl) - std::sqrt(wl / wh));
    }
    return true;
}

void BandSvf::process(float buf[], int nbrSpl)
{
    const Coefs c = coefs;
    float a = s1;
    float b = s2;
    for (int i = 0; i < nbrSpl; ++i)
    {
        const float x = buf[i];
        const float d1 = c.c1 * a + c.c0 * (x - b);
        const float d2 = c.c2 * (x - b) + c.c0 * a;
        buf[i] = c.m0 * x + c.m1 * (a + d1) + c.m2 * (b + d2);
        // d1 and d2 are half steps: the output uses the midpoint, the states move by the full
        // step.
        a += 2 * d1;
        b += 2 * d2;
    }
    s1 = a;
    s2 = b;
}

} // namespace mfx::pi::verb2
