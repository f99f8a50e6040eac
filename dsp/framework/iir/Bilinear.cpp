/*
 * Turns analogue filter sections into digital ones by substituting for s and multiplying out the
 * powers of (1 + z^-1). Each result is scaled by an estimated reciprocal of the leading
 * denominator term, so coefficients carry its precision of about 23 bits.
 */
#include "dsp/framework/iir/Bilinear.h"

#include "dsp/framework/iir/ApproxRecip.h"

#include <cmath>

namespace mfx::dsp::iir
{

void transformBilinear1(float bz[2], float az[2], const float bs[2], const float as[2], float k)
{
    const float inv = approxRecipRefined(as[0] + as[1] * k);
    bz[0] = (bs[0] + bs[1] * k) * inv;
    bz[1] = (bs[0] - bs[1] * k) * inv;
    az[0] = 1;
    // For as = {1, 1} and k = 3 this gives (1 - 3) / 4, about -0.5.
    az[1] = (as[0] - as[1] * k) * inv;
}

void transformBilinear2(float bz[3], float az[3], const float bs[3], const float as[3], float k)
{
    const float k2 = k * k;
    const float inv = approxRecipRefined(as[0] + as[1] * k + as[2] * k2);
    bz[0] = (bs[0] + bs[1] * k + bs[2] * k2) * inv;
    bz[1] = 2 * (bs[0] - bs[2] * k2) * inv;
    bz[2] = (bs[0] - bs[1] * k + bs[2] * k2) * inv;
    az[0] = 1;
    az[1] = 2 * (as[0] - as[2] * k2) * inv;
    az[2] = (as[0] - as[1] * k + as[2] * k2) * inv;
}

float allPass1Coef(float k)
{
    return (1 - k) * approxRecipRefined(1 + k);
}

// The numerator is the transformed denominator in reverse order, which gives unit gain at every
// frequency.
void allPass1Numerator(float b[2], float k)
{
    b[0] = allPass1Coef(k);
    b[1] = 1;
}

void allPass2Numerator(float b[3], float damping, float k)
{
    const float k2 = k * k;
    const float inv = approxRecipRefined(k2 + damping * k + 1);
    b[0] = (k2 - damping * k + 1) * inv;
    b[1] = 2 * (1 - k2) * inv;
    b[2] = 1;
}

// Both frequencies belong strictly between 0 and fs / 2, where the tangent is positive and finite.
double warpRatio(double f1, double f2, double fs)
{
    const double pi = 3.14159265358979323846;
    return std::tan(pi * f1 / fs) / std::tan(pi * f2 / fs);
}

} // namespace mfx::dsp::iir
