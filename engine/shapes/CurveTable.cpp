/*
 * Fills the bend curves once at construction, then turns runs of positions into values by lookup
 * instead of solving a cubic for each. A result takes two blends: first between the four stored
 * curves around the control point, then between two neighbouring samples. evaluateRun shares
 * selectCurves and blend with evaluate, and both go through the same cache members. blend reads
 * the curve pointers and fractions that selectCurves sets, so the selection has to come first.
 */
#include "engine/shapes/CurveTable.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

CurveTable::CurveTable() : curves(static_cast<size_t>(kCurvesPerAxis * kCurvesPerAxis * kSamples))
{
    build();
}

// The cache members are left to their default initialisers; a memberwise copy would take over
// pointers into the other table's vector.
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
    // Sample indices run from 0 to 1023, so -1 matches none and the next lookup blends afresh.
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
            // With both inner control points at p, the Bezier terms reduce to 3p(1 - u)u + u^3.
            // Here a is 3p for x and b the same for y; i = 5 gives p = 1/3 and a = 1.
            const float a = (static_cast<float>(i) / 15.0f) * 3.0f;
            const float b = (static_cast<float>(j) / 15.0f) * 3.0f;
            out[0] = 0.0f;
            float u = 0.0f;
            int n = 0;
            do
            {
                const float x = a * (1.0f - u) * u + u * u * u;
                const float y = b * (1.0f - u) * u + u * u * u;
                // One entry per step is enough: x rises at most 3 per unit of u, so 1023 * x grows
                // by under 0.19 a step and cannot skip an entry.
                if (std::floor(x * 1023.0f) > static_cast<float>(n))
                {
                    ++n;
                    out[n] = y;
                }
                u += uStep;
            } while (n < kLastSample);
            // The last entry stored by the loop is only close to 1, so the end is set exactly.
            out[kLastSample] = 1.0f;
        }
    }
}

void CurveTable::evaluateRun(const float* x, float* out, int n, float x0, float x1, float y0,
                             float y1, float cx, float cy)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // With cx equal to cy the curve is the straight line, so the table is skipped. The test
    // matches the one in evaluate, which keeps both giving the same values.
    if (x1 - x0 > 0.0001f && std::fabs(cx - cy) < 0.0001f)
    {
        for (int j = 0; j < n; ++j)
        {
            const float t = std::min(1.0f, std::max(0.0f, (x[j] - x0) / dx));
            out[j] = (1.0f - t) * y0 + t * y1;
        }
        return;
    }
    selectCurves(cx, cy);
    // selectCurves returns early for an unchanged control point and would then leave an old sample
    // cached.
    cachedSample = -1;
    // In three passes, each of them one simple loop: the table positions, the blended samples
    // around them (a run moves slowly, so neighbours mostly share them), the values.
    constexpr int kChunk = 64;
    float w[kChunk];
    int k[kChunk];
    float v0[kChunk];
    float v1[kChunk];
    for (int done = 0; done < n; done += kChunk)
    {
        // The last chunk may be short: n = 150 runs as 64, 64 and 22.
        const int m = std::min(kChunk, n - done);
        const float* xs = x + done;
        // x0 <= x < x1: t lies in [0, 1], s in [0, 1023], where truncation is the floor.
        int j = 0;
#if defined(__SSE2__) || defined(_M_X64)
        const __m128 x0v = _mm_set1_ps(x0);
        const __m128 dxv = _mm_set1_ps(dx);
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 scale = _mm_set1_ps(1023.0f);
        for (; j + 4 <= m; j += 4)
        {
            const __m128 t =
                _mm_min_ps(one, _mm_max_ps(zero, _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(xs + j), x0v), dxv)));
            const __m128 sv = _mm_mul_ps(t, scale);
            const __m128i kv = _mm_cvttps_epi32(sv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(k + j), kv);
            _mm_storeu_ps(w + j, _mm_sub_ps(sv, _mm_cvtepi32_ps(kv)));
        }
#endif
        for (; j < m; ++j)
        {
            const float t = std::min(1.0f, std::max(0.0f, (xs[j] - x0) / dx));
            // For t = 0.5 this is 511.5, so k = 511 and w = 0.5: halfway between samples 511 and
            // 512.
            const float sj = t * 1023.0f;
            k[j] = static_cast<int>(sj);
            w[j] = sj - static_cast<float>(k[j]);
        }
        // Starts at -1 in each chunk so that the first position always blends its samples.
        int last = -1;
        float b0 = 0.0f;
        float b1 = 0.0f;
        for (int j = 0; j < m; ++j)
        {
            if (k[j] != last)
            {
                last = k[j];
                b0 = blend(last);
                b1 = blend(last + 1 < kLastSample ? last + 1 : kLastSample);
            }
            v0[j] = b0;
            v1[j] = b1;
        }
        float* o = out + done;
        j = 0;
#if defined(__SSE2__) || defined(_M_X64)
        const __m128 dyv = _mm_set1_ps(dy);
        const __m128 y0v = _mm_set1_ps(y0);
        for (; j + 4 <= m; j += 4)
        {
            const __m128 wv = _mm_loadu_ps(w + j);
            const __m128 a = _mm_loadu_ps(v0 + j);
            const __m128 b = _mm_loadu_ps(v1 + j);
            const __m128 between = _mm_add_ps(
                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, wv), a), _mm_mul_ps(wv, b)), dyv),
                y0v);
            const __m128 on = _mm_add_ps(_mm_mul_ps(a, dyv), y0v);
            // The comparison gives a lane mask: lanes with w > 0 take the interpolated value, the
            // others the sample itself, as in the scalar loop below.
            const __m128 inside = _mm_cmpgt_ps(wv, zero);
            _mm_storeu_ps(o + j, _mm_or_ps(_mm_and_ps(inside, between), _mm_andnot_ps(inside, on)));
        }
#endif
        for (; j < m; ++j)
            o[j] = w[j] > 0.0f ? ((1.0f - w[j]) * v0[j] + w[j] * v1[j]) * dy + y0 : v0[j] * dy + y0;
    }
}
