/*
 * Computes half-band all-pass coefficients from elliptic-function series and evaluates the delay
 * of the resulting chains. computeCoefs converts the transition width once into a modulus k and a
 * nome q, then gets each coefficient from a ratio of two quickly converging series. The delay
 * functions work on finished coefficients, and no state is kept between calls.
 */
#include "dsp/framework/iir/PolyphaseIirDesign.h"

#include "dsp/framework/fstb/Math.h"

#include <cassert>
#include <cmath>

namespace mfx::dsp::iir
{
namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr double seriesEnd = 1e-100;

} // namespace

double PolyphaseIirDesign::computeCoefs(double coefs[], int nbrCoefs, double transitionBw)
{
    assert(nbrCoefs > 0);
    assert(transitionBw > 0 && transitionBw < 0.5);
    const int order = 2 * nbrCoefs + 1;
    double k = 0;
    double q = 0;
    transitionToNome(k, q, transitionBw);
    for (int i = 0; i < nbrCoefs; ++i)
        coefs[i] = designCoef(i, k, q, order);
    return coefs[nbrCoefs - 1];
}

void PolyphaseIirDesign::transitionToNome(double& k, double& q, double transitionBw)
{
    // A narrower transition pushes k towards 1: a width of 0.01 gives k = 0.939 and q = 0.1305. At
    // a width of 0.5, k would be 0 and designCoef would divide by it.
    const double t = std::tan((1 - 2 * transitionBw) * pi / 4);
    k = t * t;
    const double kp = std::pow(1 - k * k, 0.25);
    const double e = (1 - kp) / (2 * (1 + kp));
    const double e4 = fstb::powInt(e, 4);
    // Nested form of the nome series e + 2 e^5 + 15 e^9 + 150 e^13.
    q = e * (1 + e4 * (2 + e4 * (15 + 150 * e4)));
}

double PolyphaseIirDesign::seriesNum(double q, int order, int m)
{
    double sum = 0;
    // The exponent grows with the square of j, so for q = 0.13 the loop ends by j = 11. It relies
    // on q being below 1.
    for (long long j = 0;; ++j)
    {
        const double sign = ((j & 1) != 0) ? -1.0 : 1.0;
        const double term =
            sign * fstb::powInt(q, j * (j + 1)) * std::sin(double(2 * j + 1) * m * pi / order);
        sum += term;
        if (std::fabs(term) <= seriesEnd)
            break;
    }
    return sum;
}

double PolyphaseIirDesign::seriesDen(double q, int order, int m)
{
    double sum = 0;
    for (long long j = 1;; ++j)
    {
        const double sign = ((j & 1) != 0) ? -1.0 : 1.0;
        const double term = sign * fstb::powInt(q, j * j) * std::cos(double(2 * j) * m * pi / order);
        sum += term;
        if (std::fabs(term) <= seriesEnd)
            break;
    }
    return sum;
}

double PolyphaseIirDesign::designCoef(int index, double k, double q, int order)
{
    const int m = index + 1;
    const double num = seriesNum(q, order, m) * std::pow(q, 0.25);
    // Both theta series carry a factor of 2 that cancels in the ratio, hence 0.5 instead of 1 as
    // the constant term.
    const double den = seriesDen(q, order, m) + 0.5;
    const double ww = num / den;
    const double w = ww * ww;
    const double x = std::sqrt((1 - w / k) * (1 - w * k)) / (1 + w);
    return (1 - x) / (1 + x);
}

double PolyphaseIirDesign::sectionGroupDelay(double c, double f, bool phaseFlag)
{
    const double s = phaseFlag ? -1.0 : 1.0;
    // For c = 0.5 at f = 0 this is 1.5 / 2.25 = 0.667 samples; with phaseFlag set it is 1.5 / 0.25
    // = 6.
    return 2 * (1 - c * c) / (1 + c * c + 2 * s * c * std::cos(4 * pi * f));
}

double PolyphaseIirDesign::computePathGroupDelay(const double coefs[], int nbrCoefs, double f,
                                                 bool phaseFlag)
{
    double sum = 0;
    for (int i = 0; i < nbrCoefs; i += 2)
        sum += sectionGroupDelay(coefs[i], f, phaseFlag);
    return sum;
}

double PolyphaseIirDesign::sectionPhaseDelay(double c, double f, bool phaseFlag)
{
    const double w = 2 * pi * f;
    const double d = phaseFlag ? -1.0 : 1.0;
    if (w > 0)
    {
        const double p = std::cos(w) * (d + c);
        const double r = std::sin(w) * (c - d);
        // Without phaseFlag, the section's phase is twice the angle of p + i r, read here from the
        // square of that number.
        const double o = std::atan2(2 * d * p * r, (p * p - r * r) * d);
        // Without phaseFlag, the phase passes half a turn above f = 0.25 and atan2 wraps to a
        // positive angle; the extra full turn keeps the delay continuous.
        return (d * (-o) < 0) ? (2 * d * pi - o) / w : -o / w;
    }
    // Limit for f towards 0, where dividing by w is impossible: c = 0.5 without phaseFlag gives
    // 0.667, equal to the group delay there.
    return -2 * d * (c - d) / (d + c);
}

double PolyphaseIirDesign::halfBandPhaseDelay(const double coefs[], int nbrCoefs, double f,
                                              bool phaseFlag)
{
    double pA = 0;
    // Chain B starts at 1 for its z^-1.
    double pB = 1;
    for (int i = 0; i < nbrCoefs; ++i)
    {
        if ((i & 1) == 0)
            pA += sectionPhaseDelay(coefs[i], f, phaseFlag);
        else
            pB += sectionPhaseDelay(coefs[i], f, phaseFlag);
    }
    if (!phaseFlag && f > 0)
    {
        const double w = 2 * pi * f;
        const double t = (pB - pA) * w;
        // Two unit vectors t apart add up to one at angle t / 2, so the result lies midway between
        // the chains while they differ by less than half a turn.
        return pA + std::atan2(std::sin(t), std::cos(t) + 1) / w;
    }
    return pA;
}

} // namespace mfx::dsp::iir
