#include "gui/mainview/FrameRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::unique_ptr<NodeViewState> knob(float value, float steps, float follow)
{
    auto p = std::make_unique<NodeViewState>();
    NodeViewState& e = *p;
    e.viewKind = 17;
    e.x = 0.4f;
    e.y = 0.2f;
    e.w = 0.1f;
    e.h = 0.3f;
    e.positions[0] = value;
    e.positions[2] = follow;
    e.parameters[48] = steps;
    return p;
}

TEST(FrameRecords, AKnobPointsAtItsSteppedValue)
{
    const FrameSize f{600.0f, 200.0f, 3.0f, 1.0f};
    struct Case
    {
        float value, steps, follow;
        float angle, shownValue, oneLight, biLight;
    } cases[] = {
        {0.6f, 0.05f, 0.6f, 0.0f, 0.5f, 1.0f, 0.0f},      // five steps: the third
        {0.0f, 0.0f, 0.2f, 2.3561945f, 0.2f, 0.0f, 0.0f}, // unstepped: the left end
        {1.0f, 0.0f, 1.0f, -2.3561945f, 1.0f, 0.0f, 0.0f},
        {0.6f, 1.0f, 0.6f, -0.4712389f, 0.6f, 0.0f, 1.0f}, // bipolar
    };
    for (const Case& c : cases)
    {
        auto one = knob(c.value, c.steps, c.follow);
        NodeViewState& e = *one;
        const KnobDrawRecord r = makeKnobRecord(e, true, false, {}, f);
        EXPECT_NEAR(r.v[KnobDrawRecord::angle], c.angle, 1e-5f) << c.value << " " << c.steps;
        EXPECT_NEAR(r.v[KnobDrawRecord::value], c.shownValue, 1e-6f) << c.value;
        EXPECT_EQ(r.v[KnobDrawRecord::oneLight], c.oneLight) << c.steps;
        EXPECT_EQ(r.v[KnobDrawRecord::biLight], c.biLight) << c.steps;
    }

    auto owned = knob(0.5f, 0.0f, 0.5f);
    NodeViewState& e = *owned;
    const KnobDrawRecord shown = makeKnobRecord(e, true, false, {}, f);
    EXPECT_FLOAT_EQ(shown.v[KnobDrawRecord::centreX], 0.45f * 3.0f);
    EXPECT_FLOAT_EQ(shown.v[KnobDrawRecord::centreY], 0.35f);
    // The light square: the knob square (side h, h / A of the width) around the centre.
    EXPECT_EQ(shown.v[KnobDrawRecord::lightRect + 0], 240.0f);
    EXPECT_EQ(shown.v[KnobDrawRecord::lightRect + 1], std::floor(0.2f * 200.0f));
    EXPECT_EQ(shown.v[KnobDrawRecord::shadowAlpha], 0.0f);
    e.parameters[56] = 0.7f;
    const KnobDrawRecord hidden = makeKnobRecord(e, false, false, {}, f);
    EXPECT_EQ(hidden.v[KnobDrawRecord::shadowAlpha], 0.7f);
    EXPECT_EQ(hidden.v[KnobDrawRecord::visible], 0.0f);
}

TEST(FrameRecords, AGlowCellCarriesItsBoxAndLevel)
{
    NodeViewState e;
    e.parameters[6] = 0.5f;
    e.parameters[1] = 1.0f;
    const float light[4] = {255.0f, 128.0f, 0.0f, 255.0f};
    const float back[4] = {0.0f, 0.0f, 51.0f, 255.0f};
    const GlowDrawRecord g =
        makeGlowRecord(0.1f, 0.2f, 0.2f, 0.1f, 3.0f, e, light, back, 1.5f, {1, 2, 3, 4});
    EXPECT_FLOAT_EQ(g.v[GlowDrawRecord::centreX], 0.6f);
    EXPECT_FLOAT_EQ(g.v[GlowDrawRecord::centreY], 0.25f);
    EXPECT_FLOAT_EQ(g.v[GlowDrawRecord::zoomY], 0.045f);
    EXPECT_FLOAT_EQ(g.v[GlowDrawRecord::round], 0.045f);
    EXPECT_FLOAT_EQ(g.v[GlowDrawRecord::light + 1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(g.v[GlowDrawRecord::back + 2], 0.2f);
    EXPECT_EQ(g.v[GlowDrawRecord::glowSize], 0.0f);
    EXPECT_EQ(g.v[GlowDrawRecord::alpha], 1.0f);
    EXPECT_EQ(g.v[GlowDrawRecord::rect + 3], 4.0f);
}

TEST(FrameRecords, SegmentsAreClippedToTheirColumns)
{
    const FrameSize f{1000.0f, 100.0f, 10.0f, 1.0f};
    const auto point = [](float x0, float y0, float x1, float y1)
    {
        DisplayPoint p;
        p.x0 = x0;
        p.y0 = y0;
        p.x1 = x1;
        p.y1 = y1;
        return p;
    };
    int previous = -1;
    // Element at x 0.1, width 0.5: a segment over its first half spans columns 100 to 350.
    SegmentFill a = clipSegment(point(0.0f, 0.0f, 0.5f, 1.0f), 0.1f, 0.2f, 0.5f, 0.5f, f, previous);
    ASSERT_TRUE(a.drawn);
    EXPECT_EQ(a.left, 100);
    EXPECT_EQ(a.right, 350);
    EXPECT_FLOAT_EQ(a.P1[1], 0.3f); // from the bottom: 1 - 0.2 - 0.5
    EXPECT_FLOAT_EQ(a.P2[1], 0.8f);
    EXPECT_EQ(previous, 350);
    SegmentFill b = clipSegment(point(0.5f, 1.0f, 1.0f, 0.0f), 0.1f, 0.2f, 0.5f, 0.5f, f, previous);
    EXPECT_EQ(b.left, 350);
    EXPECT_EQ(b.right, 600);
    // Thinner than a column: dropped when flat, kept (two columns wider) when it is a step.
    previous = -1;
    EXPECT_FALSE(
        clipSegment(point(0.5f, 0.5f, 0.5005f, 0.51f), 0.1f, 0.2f, 0.5f, 0.5f, f, previous).drawn);
    SegmentFill step =
        clipSegment(point(0.5f, 0.0f, 0.5005f, 1.0f), 0.1f, 0.2f, 0.5f, 0.5f, f, previous);
    ASSERT_TRUE(step.drawn);
    EXPECT_EQ(step.right - step.left, 2);
    // What follows a widened step starts where the step's fill ends, less two columns.
    SegmentFill after =
        clipSegment(point(0.5005f, 1.0f, 0.6f, 1.0f), 0.1f, 0.2f, 0.5f, 0.5f, f, previous);
    EXPECT_EQ(after.left, step.right - 2);
}

TEST(FrameRecords, ValueMarkerAndRunLine)
{
    DisplayCurve c;
    c.speed = 2.0f;
    EXPECT_FLOAT_EQ(valueMarker(9, 0.75f, c), 0.5f);
    EXPECT_EQ(valueMarker(9, 1.0f, c), 1.0f) << "the right edge, not the left";
    c.start = 0.1f;
    EXPECT_EQ(valueMarker(9, 1.0f, c), 0.0f);
    EXPECT_EQ(valueMarker(10, -0.5f, c), 0.0f);
    EXPECT_EQ(valueMarker(10, 1.5f, c), 1.0f);

    struct Case
    {
        float start;
        bool drawn;
        float at;
    } cases[] = {{-0.25f, true, 0.75f},
                 {-1.5f, false, 0.0f},
                 {0.0f, false, 0.0f},
                 {2.0f, true, 1.0f},
                 {-1.0f, false, 0.0f}};
    for (const Case& k : cases)
    {
        c.start = k.start;
        float r = -9.0f;
        EXPECT_EQ(runPosition(c, r), k.drawn) << k.start;
        if (k.drawn)
            EXPECT_FLOAT_EQ(r, k.at) << k.start;
    }
}
} // namespace
