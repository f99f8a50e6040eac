#pragma once

#include "engine/modules/ModuleContract.h"

#include <cmath>

namespace modules
{

// A linear trapezoidal state-variable filter in double precision. A redesign changes only the
// coefficients, never the states; the owner zeroes the states (reset) when it wants a clean
// start.
struct StateVariableFilter
{
    enum Kind
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2
    };

    // Sets the coefficients for a frequency in Hz, a Q and a kind (0 low-pass, 1 band-pass, 2
    // high-pass; any other kind is taken as low-pass) at a rate.
    void designFilter(double frequency, double q, int kind, double rate)
    {
        const double g = std::tan(M_PI * frequency / rate);
        const double k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        m0 = 0.0;
        m1 = 0.0;
        m2 = 1.0;
        if (kind == bandPass)
        {
            m1 = 1.0;
            m2 = 0.0;
        }
        else if (kind == highPass)
        {
            m0 = 1.0;
            m1 = -k;
            m2 = -1.0;
        }
    }

    // The other filter's coefficients, the states left alone.
    void copyDesign(const StateVariableFilter& other)
    {
        a1 = other.a1;
        a2 = other.a2;
        a3 = other.a3;
        m0 = other.m0;
        m1 = other.m1;
        m2 = other.m2;
    }

    double tick(double x)
    {
        diff = x - ic2eq;
        band = a1 * ic1eq + a2 * diff;
        low = ic2eq + a2 * ic1eq + a3 * diff;
        ic1eq = flushDenormal(2.0 * band - ic1eq);
        ic2eq = flushDenormal(2.0 * low - ic2eq);
        // A non-finite input would hold both integrators at NaN for good; a tail that has died
        // away ends in exact zeros.
        if (!(std::fabs(ic1eq) <= DBL_MAX && std::fabs(ic2eq) <= DBL_MAX) ||
            belowSilence(ic1eq, ic2eq))
            ic1eq = ic2eq = 0.0;
        return m0 * x + m1 * band + m2 * low;
    }

    void reset()
    {
        ic1eq = ic2eq = 0.0;
        band = low = diff = 0.0;
    }

    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double m0 = 0.0, m1 = 0.0, m2 = 1.0;
    double ic1eq = 0.0, ic2eq = 0.0;
    double band = 0.0, low = 0.0, diff = 0.0;
};

} // namespace modules
