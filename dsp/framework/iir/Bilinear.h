#pragma once

// s-domain sections to z-domain by the bilinear transform s -> k (1 - z^-1) / (1 + z^-1).
// s coefficients by ascending power of s, z coefficients by ascending power of z^-1 with the
// denominator normalised to az[0] = 1.
namespace mfx::dsp::iir
{

void transformBilinear1(float bz[2], float az[2], const float bs[2], const float as[2], float k);
void transformBilinear2(float bz[3], float az[3], const float bs[3], const float as[3], float k);

// (1 - k) / (1 + k)
float allPass1Coef(float k);
// Numerators that turn the transformed 1/(s + 1) and 1/(s^2 + damping s + 1) into all-passes.
void allPass1Numerator(float b[2], float k);
void allPass2Numerator(float b[3], float damping, float k);

// tan(pi f1 / fs) / tan(pi f2 / fs)
double warpRatio(double f1, double f2, double fs);

} // namespace mfx::dsp::iir
