#pragma once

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
    // dy = y1 - y0. 0.5 outside [x0, x1] and for a NaN position.
    float evaluate(float x, float x0, float x1, float y0, float y1, float cx, float cy, float dx,
                   float dy);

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
    void build();
    float blend(int j) const;

    std::vector<float> curves;
};
