#include "engine/modules/DistortionModule.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
CurveTable& curveTable()
{
    static CurveTable table;
    return table;
}

Shape straightShape()
{
    Shape s;
    s.segments = {ShapeSegment(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f)};
    s.spare[Shape::kFreshnessWord] = 1.0f;
    return s;
}

// Three bent segments, as a drawn curve might be.
Shape bentShape(float sp)
{
    Shape s;
    s.segments = {ShapeSegment(0.0f, 0.1f, 0.2f, 0.9f, 0.3f, 0.6f),
                  ShapeSegment(0.3f, 0.6f, 0.7f, 0.2f, 0.7f, 0.4f),
                  ShapeSegment(0.7f, 0.4f, 0.5f, 0.5f, 1.0f, 0.9f)};
    s.SP = sp;
    s.spare[Shape::kFreshnessWord] = 1.0f;
    return s;
}

struct Rig
{
    explicit Rig(double rate = 44100.0) : module(rate, &curveTable())
    {
        module.setSampleRate(rate);
    }

    // count samples of l (and r, the same) through the module; returns the display it made.
    Shape* run(float* l, float* r, int count, Shape& ws1, float strength = 1.0f, bool hq = false,
               bool on = true)
    {
        const float zero[1] = {0.0f};
        const float dryWet[1] = {1.0f};
        return module.process(l, r, zero, 0, zero, 0, zero, 0, &ws1, nullptr, false, 64, 0.5f, 0.5f,
                              strength, hq, dryWet, 0, on, count);
    }
    // Past the 200-sample fade-in and the crossfade of the first shape.
    void settle(Shape& ws1, float strength = 1.0f, bool hq = false)
    {
        float l[64] = {}, r[64] = {};
        for (int b = 0; b < 20; ++b)
            run(l, r, 64, ws1, strength, hq);
        ASSERT_EQ(module.getFadeValue(), 1.0f);
        ASSERT_FALSE(module.isCrossfading());
    }

    DistortionModule module;
};
} // namespace

// A straight shape maps the input within [0, 1] to itself and folds the rest: mirrored at 1,
// negated from 2 to 4, odd, period 4. A sample that is not finite gives 0.
TEST(DistortionModule, StraightShapeFolds)
{
    Rig rig;
    Shape ws1 = straightShape();
    rig.settle(ws1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> in = {0.5f, 1.5f, 3.0f, -0.25f, 5.0f, 2.5f, -1.5f, 7.0f, nan, inf, -inf};
    std::vector<float> want = {0.5f,  0.5f,  -1.0f, -0.25f, 1.0f, -0.5f,
                               -0.5f, -1.0f, 0.0f,  0.0f,   0.0f};
    std::vector<float> l = in, r = in;
    rig.run(l.data(), r.data(), int(l.size()), ws1);
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_NEAR(l[i], want[i], 1e-6f) << in[i];
        EXPECT_EQ(r[i], l[i]);
    }
}

// STRENGTH 0 makes every curve the straight line and removes the warp: with SP 1 the inputs
// within [-1, 1] pass, whatever the shape.
TEST(DistortionModule, StrengthZeroPassesTheUnitRange)
{
    Rig rig;
    Shape ws1 = bentShape(1.0f);
    ws1.ST = 0.8f;
    rig.settle(ws1, 0.0f);
    std::vector<float> l(64), r(64);
    for (int i = 0; i < 64; ++i)
        l[size_t(i)] = r[size_t(i)] = -1.0f + 2.0f * float(i) / 63.0f;
    const std::vector<float> in = l;
    rig.run(l.data(), r.data(), 64, ws1, 0.0f);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(l[i], in[i], 1e-6f) << in[i];
}

// A new shape crossfades in over 500 samples at 44.1 kHz, 16 with HQ; one that arrives while a
// crossfade runs waits for its end; and neither allocates.
TEST(DistortionModule, CrossfadeLengthAndWaitingShape)
{
    for (bool hq : {false, true})
    {
        SCOPED_TRACE(hq);
        Rig rig;
        Shape first = straightShape();
        rig.settle(first, 1.0f, hq);
        Shape second = bentShape(2.0f);
        Shape third = bentShape(3.0f);
        std::unique_ptr<Shape> pending;
        float x = 0.3f, y = 0.3f;
        const testsupport::AllocCounter allocations;
        ASSERT_NE(rig.run(&x, &y, 1, second, 1.0f, hq), nullptr);
        rig.module.handOverDisplay(pending);
        int samples = 1;
        // A third shape arrives at once: it keeps its marker while the crossfade runs.
        while (rig.module.isCrossfading() && samples < 1000)
        {
            ASSERT_EQ(rig.run(&x, &y, 1, third, 1.0f, hq), nullptr);
            EXPECT_EQ(third.spare[Shape::kFreshnessWord], 1.0f);
            ++samples;
        }
        EXPECT_NEAR(samples, hq ? 16 : 500, 1);
        // The next block takes it up and starts the next crossfade, trading the display.
        Shape* made = rig.run(&x, &y, 1, third, 1.0f, hq);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->SP, 3.0f);
        EXPECT_EQ(third.spare[Shape::kFreshnessWord], 0.0f);
        EXPECT_TRUE(rig.module.isCrossfading());
        rig.module.handOverDisplay(pending);
        EXPECT_EQ(pending.get(), made);
        EXPECT_EQ(allocations.count(), 0u);
    }
}

// The display curve draws the transfer function over the inputs -1 to 1: at x = (u + 1) / 2 it
// reads (F(SP u) + 1) / 2, F being the fold of the shape, for a whole and a broken SP. With a
// broken SP the outer tiles are cut at the edges along their chords and keep their bends, so
// there the drawing is only close.
TEST(DistortionModule, DisplayDrawsTheTransferFunction)
{
    for (float sp : {1.0f, 2.5f, 3.0f})
    {
        SCOPED_TRACE(sp);
        Rig rig;
        Shape source = bentShape(sp);
        Shape display;
        buildTransferCurve(display, source, 1.0f);
        ASSERT_FALSE(display.segments.empty());
        EXPECT_EQ(display.segments.front().x0, 0.0f);
        EXPECT_EQ(display.segments.back().x1, 1.0f);
        EXPECT_LE(display.getNumSegments(), DistortionModule::displaySegments(3));
        EXPECT_EQ(display.SP, sp);
        const float cut = std::ceil(sp) * 0.5f / sp - 0.5f; // display width cut at each edge
        for (float u = -0.995f; u < 1.0f; u += 0.01f)
        {
            const float x = (u + 1.0f) * 0.5f;
            const float want = (rig.module.foldedWaveform(sp * u, 0.5f, source) + 1.0f) * 0.5f;
            const bool edge = x < cut || x > 1.0f - cut;
            EXPECT_NEAR(display.valueAt(x, curveTable()), want, edge ? 0.05f : 2e-3f) << u;
        }
    }
    // A source so dense that segments x SP x 2 exceeds 512 is drawn as one summary segment per
    // tile: 2 x ceil(SP) segments, at most 128.
    Shape dense;
    for (int i = 0; i < 300; ++i)
        dense.segments.emplace_back(float(i) / 300.0f, 0.2f, 0.5f, 0.5f, float(i + 1) / 300.0f,
                                    0.8f);
    dense.SP = 2.0f;
    Shape display;
    buildTransferCurve(display, dense, 1.0f);
    EXPECT_EQ(display.getNumSegments(), 4);
    dense.SP = 100.0f;
    buildTransferCurve(display, dense, 1.0f);
    EXPECT_EQ(display.getNumSegments(), DistortionModule::summaryDisplaySegments);
}

// Without a WS 1 shape the block passes and nothing moves; the meters decay four times faster
// once a re-rate has applied another rate.
TEST(DistortionModule, NoShapePassesAndTheMeterDecay)
{
    Rig rig;
    float l[8] = {0.9f, 2.0f}, r[8] = {0.9f, 2.0f};
    const float dryWet[1] = {1.0f};
    EXPECT_EQ(rig.module.process(l, r, dryWet, 0, dryWet, 0, dryWet, 0, nullptr, nullptr, true, 2,
                                 0.0f, 0.0f, 1.0f, true, dryWet, 0, true, 8),
              nullptr);
    EXPECT_EQ(l[1], 2.0f);
    EXPECT_EQ(rig.module.getFadeValue(), 0.0f);

    EXPECT_FLOAT_EQ(rig.module.getPeakDecay(), 44100.0f / 11289600.0f);
    rig.module.setSampleRate(48000.0);
    EXPECT_FLOAT_EQ(rig.module.getPeakDecay(), 48000.0f / 2822400.0f);
}
