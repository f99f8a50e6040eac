/*
 * Splits a channel into eight bands by running pairs of all-pass sections four lanes at a time,
 * where the sum of a pair is the low side of a crossover and the difference its high side.
 * design() computes the seven crossovers and deals their coefficients out to the lanes; process()
 * loads coefficients and memories into registers, runs the block and stores the memories back.
 * design() leaves the memories alone and clearBuffers() leaves the coefficients alone, so either
 * can be called between blocks without the other. Before the first design() all coefficients are 0
 * and each section is a plain delay.
 */
#include "dsp/shaping/nzbl/NoiseBleachSplitter.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define NZBL_SSE 1
#endif

namespace mfx::pi::nzbl
{

namespace
{

// Group delay in samples of the polynomial p0 + p1 z^-1 + p2 z^-2 at w (radians per sample).
double polyGroupDelay(double p0, double p1, double p2, double w)
{
    const std::complex<double> e1 = std::polar(1.0, -w), e2 = std::polar(1.0, -2 * w);
    const std::complex<double> v = p0 + p1 * e1 + p2 * e2;
    // Each term is weighted by its own delay in samples, so the real part of dv / v is the group
    // delay: p2 alone gives 2, p0 alone gives 0.
    const std::complex<double> dv = p1 * e1 + 2.0 * p2 * e2;
    return (dv / v).real();
}

} // namespace

double NoiseBleachSplitter::design(double delayFreq, double rate, float c, float d)
{
    double delay = 0;
    const float dx = c + d;
    for (int i = 0; i < nbrSplits; ++i)
    {
        // Kept below Nyquist at the lowest rates, where the top crossover would pass it.
        const float w = std::min(float(splitFreq(i) / rate), 0.49f);
        const float k = dsp::fastCot(w);
        const float h = k * k + 1;
        Crossover& x = xover[i];
        // Putting s = k (1 - z^-1) / (1 + z^-1) into (s^2 - D s + 1) / (s^2 + D s + 1), with D the
        // damping, and dividing by h + k D leaves two distinct coefficients. The numerator is the
        // denominator reversed, which keeps the gain at 1 at every frequency.
        const float nx = 1 / (h + k * dx);
        x.xr = (h - k * dx) * nx;
        x.xt = 2 * (1 - k * k) * nx;
        const float ny = 1 / (h + k * c);
        x.yr = (h - k * c) * ny;
        x.yt = 2 * (1 - k * k) * ny;
        // The first-order part is (1 - s) / (1 + s) under the same substitution; k = 1 gives g =
        // 0, a delay of one sample.
        x.g = (1 - k) / (1 + k);
        if (delayFreq >= 0)
        {
            const double om = 2 * M_PI * delayFreq / rate;
            // The delay of a section is that of its numerator minus that of its denominator, and
            // sections in series add up.
            delay += polyGroupDelay(x.xr, x.xt, 1, om) - polyGroupDelay(1, x.xt, x.xr, om);
        }
    }

    const Crossover* const xo = xover;
    for (int lane = 0; lane < 4; ++lane)
    {
        const bool odd = (lane & 1) != 0;
        l1.set(lane, xo[3], odd);
        l1y.g[lane] = xo[3].g;
        // Low side through X 2k, 4k, 8k; high side through X 125, 250, 500.
        for (int s = 0; s < 3; ++s)
            c1[s].set(lane, xo[odd ? s : 4 + s], false);
        const Crossover& x2 = xo[lane < 2 ? 1 : 5];
        l2.set(lane, x2, odd);
        l2y.g[lane] = x2.g;
        // Each lane takes the level 3 crossover that its sibling will split at. Lane 0 goes on to
        // split at 125 Hz (i = 0), so it needs X of 500 Hz (i = 2) here, and lane 1 the reverse.
        static constexpr int comp2[4] = {2, 0, 6, 4};
        c2.set(lane, xo[comp2[lane]], false);
        const Crossover& x3 = xo[2 * lane];
        l3x.set(lane, x3, false);
        l3y.set(lane, x3, true);
        l3g.g[lane] = x3.g;
    }
    return std::max(delay, 0.0);
}

void NoiseBleachSplitter::Ap2x4::set(int lane, const Crossover& x, bool yBranch)
{
    r[lane] = yBranch ? x.yr : x.xr;
    t[lane] = yBranch ? x.yt : x.xt;
}

void NoiseBleachSplitter::Ap2x4::clear()
{
    std::fill(std::begin(s1), std::end(s1), 0.0f);
    std::fill(std::begin(s2), std::end(s2), 0.0f);
}

void NoiseBleachSplitter::Ap1x4::clear()
{
    std::fill(std::begin(s), std::end(s), 0.0f);
}

namespace
{

#if defined(NZBL_SSE)
using V4 = __m128;
// p must be 16-byte aligned, as _mm_load_ps and _mm_store_ps fault otherwise; hence alignas(16) on
// the section arrays and on signs, lo and hi.
inline V4 load(const float* p)
{
    return _mm_load_ps(p);
}
inline void store(float* p, V4 v)
{
    _mm_store_ps(p, v);
}
inline V4 set1(float x)
{
    return _mm_set1_ps(x);
}
inline V4 add(V4 a, V4 b)
{
    return _mm_add_ps(a, b);
}
inline V4 sub(V4 a, V4 b)
{
    return _mm_sub_ps(a, b);
}
inline V4 mul(V4 a, V4 b)
{
    return _mm_mul_ps(a, b);
}
// Lanes (l0, l1, l2, l3) of a.
template <int l0, int l1, int l2, int l3> inline V4 pick(V4 a)
{
    // _MM_SHUFFLE names the highest lane first, so the arguments are reversed to let pick<0, 0, 1,
    // 1> read from lane 0 upward.
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(l3, l2, l1, l0));
}
#else
// Plain C++ version with the same operations, so that process() is written once for both builds.
struct V4
{
    float v[4];
};
inline V4 load(const float* p)
{
    return {{p[0], p[1], p[2], p[3]}};
}
inline void store(float* p, V4 a)
{
    std::copy(a.v, a.v + 4, p);
}
inline V4 set1(float x)
{
    return {{x, x, x, x}};
}
inline V4 add(V4 a, V4 b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline V4 sub(V4 a, V4 b)
{
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
}
inline V4 mul(V4 a, V4 b)
{
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
}
template <int l0, int l1, int l2, int l3> inline V4 pick(V4 a)
{
    return {{a.v[l0], a.v[l1], a.v[l2], a.v[l3]}};
}
#endif

// A section's coefficients and memories held in registers over a block.
struct Ap2
{
    V4 r, t, s1, s2;
    explicit Ap2(const float* rr, const float* tt, const float* m1, const float* m2)
        : r(load(rr)), t(load(tt)), s1(load(m1)), s2(load(m2))
    {
    }
    V4 step(V4 x)
    {
        // The numerator (r, t, 1) mirrors the denominator (1, t, r), so t is applied once, to x -
        // y. s1 has to be updated before s2 because it needs the s2 of the previous sample.
        const V4 y = add(mul(r, x), s1);
        s1 = add(mul(t, sub(x, y)), s2);
        s2 = sub(x, mul(r, y));
        return y;
    }
};

struct Ap1
{
    V4 g, s;
    explicit Ap1(const float* gg, const float* m) : g(load(gg)), s(load(m)) {}
    V4 step(V4 x)
    {
        const V4 y = add(mul(g, x), s);
        s = sub(x, mul(g, y));
        return y;
    }
};

} // namespace

void NoiseBleachSplitter::process(float* const bands[nbrBands], const float src[], int n)
{
#define NZBL_AP2(sec) Ap2 sec##R(sec.r, sec.t, sec.s1, sec.s2)
#define NZBL_AP1(sec) Ap1 sec##R(sec.g, sec.s)
    NZBL_AP2(l1);
    NZBL_AP1(l1y);
    // c1 is an array, so the token pasting of the macro can't form register names for its stages.
    Ap2 c1aR(c1[0].r, c1[0].t, c1[0].s1, c1[0].s2);
    Ap2 c1bR(c1[1].r, c1[1].t, c1[1].s1, c1[1].s2);
    Ap2 c1cR(c1[2].r, c1[2].t, c1[2].s1, c1[2].s2);
    NZBL_AP2(l2);
    NZBL_AP1(l2y);
    NZBL_AP2(c2);
    NZBL_AP2(l3x);
    NZBL_AP2(l3y);
    NZBL_AP1(l3g);
#undef NZBL_AP2
#undef NZBL_AP1
    // Turns X and Y copied across the lanes into X + Y (low) in even lanes and X - Y (high) in odd
    // ones.
    alignas(16) static constexpr float signs[4] = {1, -1, 1, -1};
    const V4 sign = load(signs);
    const V4 gain = set1(inputGain);
    for (int i = 0; i < n; ++i)
    {
        // Level 1: 1000 Hz; b = low, high, low, high.
        const V4 a = l1R.step(mul(set1(src[i]), gain));
        const V4 y = l1yR.step(pick<1, 1, 1, 1>(a));
        const V4 b = c1cR.step(c1bR.step(c1aR.step(add(pick<0, 0, 0, 0>(a), mul(sign, y)))));
        // Level 2: 250 Hz on the low side, 4000 Hz on the high side.
        const V4 u = l2R.step(pick<0, 0, 1, 1>(b));
        const V4 yu = l2yR.step(pick<1, 1, 3, 3>(u));
        const V4 v = c2R.step(add(pick<0, 0, 2, 2>(u), mul(sign, yu)));
        // Level 3: 125, 500, 2000 and 8000 Hz.
        const V4 xs = l3xR.step(v);
        const V4 ys = l3gR.step(l3yR.step(v));
        alignas(16) float lo[4], hi[4];
        store(lo, add(xs, ys));
        store(hi, sub(xs, ys));
        for (int j = 0; j < 4; ++j)
        {
            // Lane j was split at crossover 2j, so it holds two neighbouring bands: lane 1, split
            // at 500 Hz, fills bands 2 and 3.
            bands[2 * j][i] = lo[j];
            bands[2 * j + 1][i] = hi[j];
        }
    }
    // The registers are copies, so the memories must be written back, or the next block would
    // start from the state this one started from. A section added to the tree needs its own line
    // below.
    auto keep2 = [](Ap2x4& sec, const Ap2& reg)
    {
        store(sec.s1, reg.s1);
        store(sec.s2, reg.s2);
    };
    keep2(l1, l1R);
    store(l1y.s, l1yR.s);
    keep2(c1[0], c1aR);
    keep2(c1[1], c1bR);
    keep2(c1[2], c1cR);
    keep2(l2, l2R);
    store(l2y.s, l2yR.s);
    keep2(c2, c2R);
    keep2(l3x, l3xR);
    keep2(l3y, l3yR);
    store(l3g.s, l3gR.s);
}

void NoiseBleachSplitter::clearBuffers()
{
    l1.clear();
    l1y.clear();
    for (Ap2x4& s : c1)
        s.clear();
    l2.clear();
    l2y.clear();
    c2.clear();
    l3x.clear();
    l3y.clear();
    l3g.clear();
}

} // namespace mfx::pi::nzbl
