#pragma once

#include "dsp/framework/FastApprox.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define DCLIP_HAS_SSE 1
#else
#define DCLIP_HAS_SSE 0
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mfx::pi::dclip
{

namespace detail
{

// The nearest integer, ties to even (the processor's rounding), without a library call.
inline int roundToInt(float x)
{
#if DCLIP_HAS_SSE
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    return int(std::lrint(x));
#endif
}

// e^x as 2^(x log2 e): the integer part into the exponent field, a parabola on the fraction.
inline float expApprox(float x)
{
    // Below 2^-126 the exponent field would wrap; nothing of the circuit gets there.
    const float t = std::max(x * 1.442695f, -126.0f);
    const int n = roundToInt(2 * t - 0.5f) >> 1; // floor(t) but at exact integers
    const float r = t - float(n);
    float v = (r * 0.33333334f + 0.6666667f) * r + 1;
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    bits = std::uint32_t(std::int32_t(bits) + n * (1 << 23));
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

} // namespace detail

// omega(x), the solution w of w + ln w = x: a first estimate (x - ln x from a quick logarithm
// above 8, a cubic in between, 0 below -3.34), then one Newton step with a quick exponential.
// Within about 1 % for x >= 0; there omega is close to x - ln x for large x and to e^x for very
// negative x.
inline float wrightOmega(float x)
{
    float w;
    if (x >= 8)
        w = x - dsp::fastLog2(x) * 0.6931472f;
    else if (x > -3.3414595f)
        w = ((0.047759313f - x * 0.0013142931f) * x + 0.36319527f) * x + 0.63131833f;
    else
        w = 0;
    const float e = detail::expApprox(x - w);
    return w - (w - e) / (w + 1);
}

// Band-limited hard clip at +-level: a trivial clip corrected by a four-point polynomial
// band-limited ramp at every crossing of a level, the crossings found on the parabola through
// the last three inputs. Delays by three samples.
class PolyBlampClipper
{
public:
    struct Crossing
    {
        float offset; // in [0, 1) from the interval's first sample
        float level;
        float slope;
    };
    // Two levels, each crossed up to twice from each of the two steps that search an interval.
    static constexpr int maxCrossings = 8;
    struct CrossingList
    {
        Crossing c[maxCrossings];
        int32_t count = 0;
    };

    void setLevel(float l) { level = l; }
    void clearBuffers();
    float process(float x);

    const CrossingList& list(int age) const { return lists[(cur + 4 - age) % 4]; }

private:
    void add(CrossingList& l, float offset, float h, float slope);

    float level = 100;
    float x1 = 0, x2 = 0;
    float y[4] = {0, 0, 0, 0}; // y[0] the newest
    CrossingList lists[4];     // one per interval between two successive inputs
    int32_t cur = 0;
};

// The RC network shunted by two antiparallel diodes, solved per sample in closed form with the
// Wright omega function, at the oversampled rate.
struct DiodeClipperModel
{
    // Circuit values; the branches differ, so the clipper is asymmetric until a shape is set.
    float rate = 0;                      // F
    float k = 0;                         // 2 F
    float negK = 0;                      // -2 F
    float vt = 0.026f;                   // thermal voltage, V
    float isPos = 1e-16f, isNeg = 1e-7f; // saturation currents, A
    float nPos = 1.0f, nNeg = 4.0f;      // emission coefficients
    float r = 2200;                      // ohms
    float c = 1e-8f;                     // farads
    bool dirty = true;

    // Derived coefficients.
    float rc = 0, invRc = 0, g = 0;
    float aPos = 0, aNeg = 0;
    float cPos = 0, cNeg = 0;
    float iPos = 0, iNeg = 0;
    float lPos = 0, lNeg = 0;
    float s = 0; // integrator state

    void setRate(float f);
    void design();
    float process(float x);
};

inline float DiodeClipperModel::process(float x)
{
    const float u = x * invRc - s;
    float y;
    if (u < 0)
    {
        const float p = g * u + aNeg;
        y = p - wrightOmega(p * iNeg + lNeg) * cNeg;
    }
    else
    {
        const float p = g * u + aPos;
        y = p - wrightOmega(p * iPos + lPos) * cPos;
    }
    s = 2 * negK * y - s; // the capacitor's trapezoidal state
    return y;
}

// One channel of the diode clipper: its 4x resamplers, the preclip, the circuit and the 5 Hz DC
// blocker after it.
struct alignas(16) DiodeClipperStage
{
    dsp::iir::Upsampler4xSimd<3, 8> upspl;
    dsp::iir::Downsampler4xSimd<3, 8> dwspl;
    PolyBlampClipper preclip;
    DiodeClipperModel model;
    // y = b0 x + b1 x1 - a1 y1, at the base rate.
    float dcB0 = 1, dcB1 = 0, dcA1 = 0;
    float dcX1 = 0, dcY1 = 0;
    float dcFreq = 5; // Hz
};

} // namespace mfx::pi::dclip
