#pragma once

#include <cmath>
#include <vector>

// 16 x 16 precomputed bend curves. Curve (o, c) is the cubic Bezier from (0, 0) to (1, 1) whose
// two inner control points both lie at (o/15, c/15), sampled as y over x at x = k/1023.
//
// evaluate() keeps a one-entry cache inside the table, so a table serves one thread only. Copies
// share no state: the curve data is copied and the copy's cache starts empty, which is how the
// editor gets a table of its own.
class CurveTable
{
public:
    static constexpr int kCurvesPerAxis = 16;
    static constexpr int kSamples = 1024;
    static constexpr int kLastSample = kSamples - 1;

    CurveTable();
    CurveTable(const CurveTable& other);
    CurveTable& operator=(const CurveTable& other);
    ~CurveTable() = default;

    // Value of the segment (x0, y0)-(x1, y1) with control point (cx, cy) at x; dx = x1 - x0,
    // dy = y1 - y0. 0.5 outside [x0, x1] and for a NaN position. Inline: the generators call it
    // for every sample.
    inline float evaluate(float x, float x0, float x1, float y0, float y1, float cx, float cy,
                          float dx, float dy);

    // evaluate for n positions that all lie in [x0, x1) of one segment with x0 < x1, the same
    // values one by one (without the one-entry cache, which it leaves empty).
    void evaluateRun(const float* x, float* out, int n, float x0, float x1, float y0, float y1,
                     float cx, float cy);

    // Sample k of curve (o, c).
    float sample(int o, int c, int k) const { return curves[curveOffset(o, c) + k]; }
    const float* curve(int o, int c) const { return curves.data() + curveOffset(o, c); }

    // Forgets the last evaluation; the next one recomputes everything.
    void resetCache();

    // Evaluation cache, exposed for tests and for code that needs to know the table's state.
    float cachedCx = -1.0f;
    float cachedCy = -1.0f;
    float fractionX = 0.0f;
    float fractionY = 0.0f;
    const float* curveOC = nullptr;   // (o, c)
    const float* curveOC1 = nullptr;  // (o, c + 1)
    const float* curveO1C = nullptr;  // (o + 1, c)
    const float* curveO1C1 = nullptr; // (o + 1, c + 1)
    int cachedSample = -1;
    float cachedValue0 = 0.0f;
    float cachedValue1 = 0.0f;

private:
    static int curveOffset(int o, int c) { return (o * kCurvesPerAxis + c) * kSamples; }
    // Splits a control coordinate into curve index and fraction. Values from files are not
    // clamped, so anything outside [0, 1] (or NaN) is brought inside before it becomes an index.
    static void splitControl(float v, int& index, float& fraction);
    void build();
    // Points the cache at the four curves around (cx, cy) unless it points there already.
    void selectCurves(float cx, float cy)
    {
        if (cx == cachedCx && cy == cachedCy)
            return;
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
    float blend(int j) const
    {
        const float fx = fractionX;
        const float fy = fractionY;
        return (fy * curveOC1[j] + (1.0f - fy) * curveOC[j]) * (1.0f - fx) +
               (fy * curveO1C1[j] + (1.0f - fy) * curveO1C[j]) * fx;
    }

    std::vector<float> curves;
};

inline void CurveTable::splitControl(float v, int& index, float& fraction)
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

inline float CurveTable::evaluate(float x, float x0, float x1, float y0, float y1, float cx,
                                  float cy, float dx, float dy)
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

    selectCurves(cx, cy);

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
