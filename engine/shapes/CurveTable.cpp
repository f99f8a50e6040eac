#include "engine/shapes/CurveTable.h"

#include <cmath>

CurveTable::CurveTable() : curves(static_cast<size_t>(kCurvesPerAxis * kCurvesPerAxis * kSamples))
{
    build();
}

CurveTable::CurveTable(const CurveTable& other) : curves(other.curves) {}

CurveTable& CurveTable::operator=(const CurveTable& other)
{
    if (this != &other)
    {
        curves = other.curves;
        resetCache(); // the cache pointers of the source point into its own data
    }
    return *this;
}

void CurveTable::resetCache()
{
    cachedCx = -1.0f;
    cachedCy = -1.0f;
    fractionX = 0.0f;
    fractionY = 0.0f;
    curveOC = curveOC1 = curveO1C = curveO1C1 = nullptr;
    cachedSample = -1;
    cachedValue0 = 0.0f;
    cachedValue1 = 0.0f;
}

void CurveTable::build()
{
    // Stepping u by a fixed float increment (1/16368) is what fixes the samples: entry k holds y
    // at the first step where 1023 * x reaches k, at most one entry per step.
    const float uStep = 6.10948191e-5f;
    for (int i = 0; i < kCurvesPerAxis; ++i)
    {
        for (int j = 0; j < kCurvesPerAxis; ++j)
        {
            float* out = curves.data() + curveOffset(i, j);
            const float a = (static_cast<float>(i) / 15.0f) * 3.0f;
            const float b = (static_cast<float>(j) / 15.0f) * 3.0f;
            out[0] = 0.0f;
            float u = 0.0f;
            int n = 0;
            do
            {
                const float x = a * (1.0f - u) * u + u * u * u;
                const float y = b * (1.0f - u) * u + u * u * u;
                if (std::floor(x * 1023.0f) > static_cast<float>(n))
                {
                    ++n;
                    out[n] = y;
                }
                u += uStep;
            } while (n < kLastSample);
            out[kLastSample] = 1.0f;
        }
    }
}

float CurveTable::blend(int j) const
{
    const float fx = fractionX;
    const float fy = fractionY;
    return (fy * curveOC1[j] + (1.0f - fy) * curveOC[j]) * (1.0f - fx) +
           (fy * curveO1C1[j] + (1.0f - fy) * curveO1C[j]) * fx;
}

namespace
{
// Splits a control coordinate into curve index and fraction. Values from files are not clamped,
// so anything outside [0, 1] (or NaN) is brought inside before it becomes an index.
void splitControl(float v, int& index, float& fraction)
{
    if (!(v >= 0.0f))
        v = std::isnan(v) ? 0.5f : 0.0f;
    else if (v > 1.0f)
        v = 1.0f;
    float u = v * 15.0f;
    if (u == 15.0f)
        u = 14.99999905f; // keeps index + 1 within the last curve
    index = static_cast<int>(std::floor(u));
    fraction = u - static_cast<float>(index);
}
} // namespace

float CurveTable::evaluate(float x, float x0, float x1, float y0, float y1, float cx, float cy,
                           float dx, float dy)
{
    if (x0 == x1)
        return y1;
    if (std::isnan(x) || x < x0 || x > x1)
        return 0.5f;

    float t = (x - x0) / dx;
    if (std::isnan(t))
        return 0.5f; // a caller's dx of 0 with x0 != x1
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;

    if (x1 - x0 > 0.0001f && std::fabs(cx - cy) < 0.0001f)
        return (1.0f - t) * y0 + t * y1;

    if (!(cx == cachedCx) || !(cy == cachedCy))
    {
        int o = 0;
        int c = 0;
        splitControl(cx, o, fractionX);
        splitControl(cy, c, fractionY);
        cachedCx = cx;
        cachedCy = cy;
        curveOC = curve(o, c);
        curveOC1 = curve(o, c + 1);
        curveO1C = curve(o + 1, c);
        curveO1C1 = curve(o + 1, c + 1);
        cachedSample = -1;
    }

    const float s = t * 1023.0f;
    const int k = static_cast<int>(std::floor(s));
    const float w = s - static_cast<float>(k);

    if (k == cachedSample)
    {
        if (w > 0.0f)
            return ((1.0f - w) * cachedValue0 + w * cachedValue1) * dy + y0;
        if (w == 0.0f)
        {
            cachedSample = -1;
            return cachedValue0 * dy + y0;
        }
        return 0.5f;
    }

    cachedSample = k;
    if (w > 0.0f)
    {
        cachedValue0 = blend(k);
        cachedValue1 = blend(k + 1 < kLastSample ? k + 1 : kLastSample);
        return ((1.0f - w) * cachedValue0 + w * cachedValue1) * dy + y0;
    }
    if (w == 0.0f)
    {
        cachedSample = -1;
        return blend(k) * dy + y0;
    }
    return 0.5f;
}
