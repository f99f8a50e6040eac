#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ChoiceQuantize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Built once: the table is 1 MiB and its construction loops a few million times.
CurveTable& sharedTable()
{
    static CurveTable table;
    return table;
}

// y of the Bezier with both inner points at (p, q), at the x given, by bisection on u.
double bezierY(double p, double q, double x)
{
    const double a = 3.0 * p;
    const double b = 3.0 * q;
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 60; ++i)
    {
        const double u = 0.5 * (lo + hi);
        const double xu = a * (1 - u) * u + u * u * u;
        (xu < x ? lo : hi) = u;
    }
    const double u = 0.5 * (lo + hi);
    return b * (1 - u) * u + u * u * u;
}
} // namespace

TEST(CurveTable, EveryCurveRunsFromZeroToOne)
{
    const CurveTable& t = sharedTable();
    for (int o = 0; o < 16; ++o)
        for (int c = 0; c < 16; ++c)
        {
            EXPECT_EQ(t.sample(o, c, 0), 0.0f) << o << "," << c;
            EXPECT_EQ(t.sample(o, c, 1023), 1.0f) << o << "," << c;
        }
}

TEST(CurveTable, EqualControlsGiveTheDiagonal)
{
    // Entry k is taken at the first parameter step where 1023 x reaches k: it can overshoot by
    // one step of u times the steepest slope (3).
    const float step = 3.0f / 16368.0f;
    const CurveTable& t = sharedTable();
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 1023; ++k)
        {
            const float diag = static_cast<float>(k) / 1023.0f;
            ASSERT_GE(t.sample(i, i, k), diag - 1e-6f) << i << " " << k;
            ASSERT_LE(t.sample(i, i, k), diag + step) << i << " " << k;
        }
}

TEST(CurveTable, ExtremeCurves)
{
    const CurveTable& t = sharedTable();
    EXPECT_NEAR(t.sample(0, 15, 1), 0.27f, 0.01f);
    EXPECT_NEAR(t.sample(0, 15, 10), 0.51f, 0.01f);
    EXPECT_NEAR(t.sample(15, 0, 767), 0.05f, 0.01f);
    EXPECT_NEAR(t.sample(15, 0, 1022), 0.73f, 0.01f);
}

TEST(CurveTable, SamplesFollowTheBezier)
{
    const CurveTable& t = sharedTable();
    for (int o = 0; o < 16; o += 3)
        for (int c = 0; c < 16; c += 5)
            for (int k = 1; k < 1023; k += 97)
                EXPECT_NEAR(t.sample(o, c, k), bezierY(o / 15.0, c / 15.0, k / 1023.0), 2e-3)
                    << o << "," << c << " @" << k;
}

TEST(CurveTable, EvaluateSpecialSegments)
{
    CurveTable& t = sharedTable();
    // Zero width: the later value, wherever x is.
    EXPECT_EQ(t.evaluate(0.9f, 0.5f, 0.5f, 0.2f, 0.7f, 0.1f, 0.9f, 0.0f, 0.5f), 0.7f);
    // Outside the segment and NaN positions.
    EXPECT_EQ(t.evaluate(0.1f, 0.2f, 0.6f, 0.0f, 1.0f, 0.2f, 0.8f, 0.4f, 1.0f), 0.5f);
    EXPECT_EQ(t.evaluate(0.7f, 0.2f, 0.6f, 0.0f, 1.0f, 0.2f, 0.8f, 0.4f, 1.0f), 0.5f);
    EXPECT_EQ(t.evaluate(NAN, 0.2f, 0.6f, 0.0f, 1.0f, 0.2f, 0.8f, 0.4f, 1.0f), 0.5f);
    // Equal controls: the straight line, whatever the table holds.
    EXPECT_FLOAT_EQ(t.evaluate(0.5f, 0.0f, 1.0f, 0.2f, 0.6f, 0.9f, 0.90005f, 1.0f, 0.4f), 0.4f);
    // The end reads sample 1023, which is 1 on every curve.
    EXPECT_NEAR(t.evaluate(1.0f, 0.0f, 1.0f, 0.25f, 0.75f, 0.1f, 0.9f, 1.0f, 0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(t.evaluate(0.0f, 0.0f, 1.0f, 0.25f, 0.75f, 0.1f, 0.9f, 1.0f, 0.5f), 0.25f, 1e-6f);
}

TEST(CurveTable, EvaluateReadsTheGridCurveAndInterpolates)
{
    CurveTable& t = sharedTable();
    // (1/3, 0.8) lies exactly on curve (5, 12); falling segments scale by a negative dy.
    const float k = 300.0f;
    const float x = k / 1023.0f;
    const float v = t.evaluate(x, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f / 3.0f, 0.8f, 1.0f, -1.0f);
    EXPECT_NEAR(v, 1.0f - t.sample(5, 12, 300), 1e-5f);

    // Half way between samples 300 and 301, and between curves (5, 12) and (6, 12).
    const float cx = 5.5f / 15.0f;
    const float xm = 300.5f / 1023.0f;
    const float expected = 0.5f * (0.5f * (t.sample(5, 12, 300) + t.sample(6, 12, 300)) +
                                   0.5f * (t.sample(5, 12, 301) + t.sample(6, 12, 301)));
    EXPECT_NEAR(t.evaluate(xm, 0.0f, 1.0f, 0.0f, 1.0f, cx, 0.8f, 1.0f, 1.0f), expected, 1e-4f);
}

TEST(CurveTable, ControlAtOneStaysOnTheLastCurves)
{
    CurveTable t(sharedTable());
    t.evaluate(0.3f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(t.curveO1C, t.curve(15, 0));
    EXPECT_EQ(t.curveOC, t.curve(14, 0));
    EXPECT_NEAR(t.fractionX, 0.999999f, 1e-6f);

    // Control values from files are not clamped; they must still stay inside the table.
    for (float c : {2.0f, -1.0f, NAN, INFINITY})
    {
        const float v = t.evaluate(0.3f, 0.0f, 1.0f, 0.0f, 1.0f, c, 0.2f, 1.0f, 1.0f);
        EXPECT_TRUE(std::isfinite(v)) << c;
    }
}

TEST(CurveTable, CacheHitsAndExactSamples)
{
    CurveTable t(sharedTable());
    const float x = 100.25f / 1023.0f;
    const float a = t.evaluate(x, 0.0f, 1.0f, 0.0f, 1.0f, 0.2f, 0.7f, 1.0f, 1.0f);
    EXPECT_EQ(t.cachedSample, 100);
    const float b = t.evaluate(x, 0.0f, 1.0f, 0.0f, 1.0f, 0.2f, 0.7f, 1.0f, 1.0f);
    EXPECT_EQ(a, b);
    // Landing exactly on a sample clears the cached index.
    t.evaluate(0.5f, 0.0f, 0.5f, 0.0f, 1.0f, 0.2f, 0.7f, 0.5f, 1.0f);
    EXPECT_EQ(t.cachedSample, -1);
    // A new control point refreshes the cache.
    const float c = t.evaluate(x, 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, 0.7f, 1.0f, 1.0f);
    EXPECT_EQ(t.cachedCx, 0.3f);
    EXPECT_NE(a, c);
}

TEST(CurveTable, CopyHasItsOwnEmptyCache)
{
    CurveTable& original = sharedTable();
    const float v = original.evaluate(0.4f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0.6f, 1.0f, 1.0f);
    auto copy = std::make_unique<CurveTable>(original);
    EXPECT_EQ(copy->cachedCx, -1.0f);
    EXPECT_EQ(copy->cachedCy, -1.0f);
    EXPECT_EQ(copy->cachedSample, -1);
    EXPECT_EQ(copy->curveOC, nullptr);
    EXPECT_EQ(copy->fractionX, 0.0f);
    EXPECT_EQ(copy->sample(7, 3, 512), original.sample(7, 3, 512));
    EXPECT_EQ(copy->evaluate(0.4f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0.6f, 1.0f, 1.0f), v);
    EXPECT_NE(copy->curveOC, original.curveOC); // points into its own data

    CurveTable assigned(original);
    assigned.evaluate(0.4f, 0.0f, 1.0f, 0.0f, 1.0f, 0.9f, 0.6f, 1.0f, 1.0f);
    assigned = original;
    EXPECT_EQ(assigned.curveOC, nullptr);
    EXPECT_EQ(assigned.cachedCx, -1.0f);
}

TEST(ChoiceQuantize, IndexAndBack)
{
    struct Case
    {
        float x;
        int n;
        int index;
    };
    const Case cases[] = {
        {0.0f, 3, 0},  {-0.5f, 3, 0}, {1.0f, 3, 2},  {2.0f, 3, 2},    {0.24f, 3, 0},
        {0.25f, 3, 1}, {0.74f, 3, 1}, {0.75f, 3, 2}, {0.5f, 25, 12},  {0.5f, 0, 0},
        {0.5f, 1, 0},  {NAN, 4, 0},   {0.5f, -3, 0}, {0.999f, 10, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quantizeChoiceIndex(c.x, c.n), c.index) << c.x << " of " << c.n;

    EXPECT_EQ(choiceIndexToNormalised(0, 3), 0.0f);
    EXPECT_EQ(choiceIndexToNormalised(1, 3), 0.5f);
    EXPECT_EQ(choiceIndexToNormalised(2, 3), 1.0f);
    EXPECT_EQ(choiceIndexToNormalised(7, 3), 1.0f);
    EXPECT_EQ(choiceIndexToNormalised(0, 1), 1.0f);
    EXPECT_EQ(choiceIndexToNormalised(3, 0), 0.0f);
    for (int n = 2; n < 12; ++n)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(quantizeChoiceIndex(choiceIndexToNormalised(i, n), n), i);
}
