#include "dsp/shaping/nzbl/NoiseBleachSplitter.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>

namespace mfx::pi::nzbl
{

namespace
{

// Group delay in samples of the polynomial p0 + p1 z^-1 + p2 z^-2 at w (radians per sample).
double polyGroupDelay(double p0, double p1, double p2, double w)
{
    const std::complex<double> e1 = std::polar(1.0, -w), e2 = std::polar(1.0, -2 * w);
    const std::complex<double> v = p0 + p1 * e1 + p2 * e2;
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
        const float nx = 1 / (h + k * dx);
        x.xr = (h - k * dx) * nx;
        x.xt = 2 * (1 - k * k) * nx;
        const float ny = 1 / (h + k * c);
        x.yr = (h - k * c) * ny;
        x.yt = 2 * (1 - k * k) * ny;
        x.g = (1 - k) / (1 + k);
        if (delayFreq >= 0)
        {
            const double om = 2 * M_PI * delayFreq / rate;
            delay += polyGroupDelay(x.xr, x.xt, 1, om) - polyGroupDelay(1, x.xt, x.xr, om);
        }
    }

    const Crossover* const xo = xover;
    l1.set(0, xo[3].xr, xo[3].xt);
    l1.set(1, xo[3].yr, xo[3].yt);
    l1y.g[0] = xo[3].g;
    const int comp1[3][2] = {{4, 0}, {5, 1}, {6, 2}};
    for (int s = 0; s < 3; ++s)
        for (int lane = 0; lane < 2; ++lane)
        {
            const Crossover& x = xo[comp1[s][lane]];
            c1[s].set(lane, x.xr, x.xt);
        }
    l2.set(0, xo[1].xr, xo[1].xt);
    l2.set(1, xo[1].yr, xo[1].yt);
    l2.set(2, xo[5].xr, xo[5].xt);
    l2.set(3, xo[5].yr, xo[5].yt);
    l2y.g[0] = xo[1].g;
    l2y.g[1] = xo[5].g;
    const int comp2[4] = {2, 0, 6, 4};
    const int last[4] = {0, 2, 4, 6};
    for (int lane = 0; lane < 4; ++lane)
    {
        const Crossover& cx = xo[comp2[lane]];
        c2.set(lane, cx.xr, cx.xt);
        const Crossover& lx = xo[last[lane]];
        l3x.set(lane, lx.xr, lx.xt);
        l3y.set(lane, lx.yr, lx.yt);
        l3g.g[lane] = lx.g;
    }
    return std::max(delay, 0.0);
}

void NoiseBleachSplitter::Ap2x4::step(float v[4])
{
    for (int j = 0; j < 4; ++j)
    {
        const float x = v[j];
        const float y = r[j] * x + s1[j];
        s1[j] = t[j] * (x - y) + s2[j];
        s2[j] = x - r[j] * y;
        v[j] = y;
    }
}

void NoiseBleachSplitter::Ap2x4::clear()
{
    std::fill(std::begin(s1), std::end(s1), 0.0f);
    std::fill(std::begin(s2), std::end(s2), 0.0f);
}

void NoiseBleachSplitter::Ap1x4::step(float v[4])
{
    for (int j = 0; j < 4; ++j)
    {
        const float x = v[j];
        const float y = g[j] * x + s[j];
        s[j] = x - g[j] * y;
        v[j] = y;
    }
}

void NoiseBleachSplitter::Ap1x4::clear()
{
    std::fill(std::begin(s), std::end(s), 0.0f);
}

void NoiseBleachSplitter::process(float* const bands[nbrBands], const float src[], int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float in = src[i] * inputGain;
        // Level 1: 1000 Hz.
        alignas(16) float a[4] = {in, in, 0, 0};
        l1.step(a);
        alignas(16) float y[4] = {a[1], 0, 0, 0};
        l1y.step(y);
        alignas(16) float b[4] = {a[0] + y[0], a[0] - y[0], 0, 0};
        for (Ap2x4& s : c1)
            s.step(b);
        // Level 2: 250 Hz on the low side, 4000 Hz on the high side.
        alignas(16) float u[4] = {b[0], b[0], b[1], b[1]};
        l2.step(u);
        alignas(16) float y2[4] = {u[1], u[3], 0, 0};
        l2y.step(y2);
        alignas(16) float v[4] = {u[0] + y2[0], u[0] - y2[0], u[2] + y2[1], u[2] - y2[1]};
        c2.step(v);
        // Level 3: 125, 500, 2000 and 8000 Hz.
        alignas(16) float xs[4] = {v[0], v[1], v[2], v[3]};
        l3x.step(xs);
        l3y.step(v);
        l3g.step(v);
        for (int j = 0; j < 4; ++j)
        {
            bands[2 * j][i] = xs[j] + v[j];
            bands[2 * j + 1][i] = xs[j] - v[j];
        }
    }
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
