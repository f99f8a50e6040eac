/*
 * Checks the arithmetic that turns element state into values ready to draw. Knob and glow records
 * hold positions in units of the frame height, colours and light levels; segment fills and
 * rectangles are in pixels. Most functions depend on their arguments alone, but segment clipping
 * carries the last column from one call to the next, so segments must be clipped from left to
 * right.
 */
#include "gui/mainview/FrameRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The tests vary only the set value in positions[0], the followed value in positions[2] and the
// step setting; the box stays fixed so that expected positions can be worked out by hand.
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
    // The angle is (0.5 - value) * 1.5 pi, so 0 points to 3/4 pi, 0.5 to 0 and 0.6 to about
    // -0.471. The second case shows that the angle comes from the set value 0 while the shown
    // value comes from the followed 0.2. A step setting of 1 marks a bipolar knob and leaves 0.6
    // unstepped.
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
    // Only x is multiplied by the aspect ratio 3; y already runs from 0 to 1 over the height.
    EXPECT_FLOAT_EQ(shown.v[KnobDrawRecord::centreX], 0.45f * 3.0f);
    EXPECT_FLOAT_EQ(shown.v[KnobDrawRecord::centreY], 0.35f);
    // The light square: the knob square (side h, h / A of the width) around the centre.
    EXPECT_EQ(shown.v[KnobDrawRecord::lightRect + 0], 240.0f);
    EXPECT_EQ(shown.v[KnobDrawRecord::lightRect + 1], std::floor(0.2f * 200.0f));
    EXPECT_EQ(shown.v[KnobDrawRecord::shadowAlpha], 0.0f);
    // The shadow strength is taken from the element only while the knob is hidden; a shown knob
    // had 0.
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
    // Colours come in as 0 to 255 and leave as 0 to 1, so 51 becomes 0.2.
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
    // Passed by reference and updated by each drawn segment; -1 means that nothing lies to the
    // left yet.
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
    // Starting exactly where the first fill ended leaves neither a gap nor a column painted twice.
    EXPECT_EQ(b.left, 350);
    EXPECT_EQ(b.right, 600);
    // Thinner than a column: dropped when flat, kept (two columns wider) when it is a step.
    previous = -1;
    // The width is 0.0005 * 0.5 * 1000 = 0.25 columns. This one rises by half a pixel, whereas the
    // next one, equally thin, rises by 50 and would leave a visible hole if dropped.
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
    // The value times the speed is 1.5, and its fraction 0.5 is the place within the current pass.
    EXPECT_FLOAT_EQ(valueMarker(9, 0.75f, c), 0.5f);
    EXPECT_EQ(valueMarker(9, 1.0f, c), 1.0f) << "the right edge, not the left";
    c.start = 0.1f;
    // With a start of 0.1 the same whole product of 2 wraps to the left edge.
    EXPECT_EQ(valueMarker(9, 1.0f, c), 0.0f);
    // Kind 10 ignores the speed here and clamps the value to 0 to 1.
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
        // An impossible position, so a drawn case that fails to write its result cannot pass.
        float r = -9.0f;
        EXPECT_EQ(runPosition(c, r), k.drawn) << k.start;
        if (k.drawn)
            EXPECT_FLOAT_EQ(r, k.at) << k.start;
    }
}
} // namespace

namespace
{
// A running shape element's sparks sit on its run points (x across, y up from its bottom),
// clamped into its bounds, sized by the point's level; every fourth frame a running element's
// spark flares to u³ + 1.1; a point without level gives none.
TEST(FrameRecords, SparksSitOnTheRunPointsAndFlareEveryFourthFrame)
{
    const FrameSize f{800.0f, 200.0f, 4.0f, 1.0f};
    NodeViewState e;
    e.viewKind = 10;
    e.x = 0.5f;
    e.y = 0.2f;
    e.w = 0.4f;
    e.h = 0.5f;
    // Point 0 lands at 0.5 + 0.4 * 0.25 = 0.6 across and 0.2 + 0.5 * (1 - 0.75) = 0.325 down.
    // Point 1 lies outside on both axes and is held at the right and bottom edges, 0.9 and 0.7.
    e.trigger.inputs[0] = 0.25f;
    e.trigger.outputs[0] = 0.75f;
    e.trigger.pulses[0] = 1.5f;
    e.trigger.inputs[1] = 1.7f;
    e.trigger.outputs[1] = -0.5f;
    e.trigger.pulses[1] = 0.5f;
    struct Case
    {
        int j;
        bool fourthFrame, running;
        float x, y, size;
    };
    const Case cases[] = {
        {0, false, false, 0.6f, 0.325f, 1.35f * 0.91f},
        {0, true, false, 0.6f, 0.325f, 1.35f * 0.91f}, // only a running element flares
        {0, true, true, 0.6f, 0.325f, 0.125f + 1.1f},
        {1, false, true, 0.9f, 0.7f, 0.25f * 0.91f}, // clamped into the bounds
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.j << c.fourthFrame << c.running);
        e.trigger.inputFlag = c.running ? 1 : 0;
        const SparkFill s = makeSpark(e, c.j, c.fourthFrame, 0.5f, f);
        ASSERT_TRUE(s.drawn);
        EXPECT_FLOAT_EQ(s.x, c.x);
        EXPECT_FLOAT_EQ(s.y, c.y);
        // The number falls as the spark grows: the flared size 0.125 + 1.1 = 1.225 gives 0.775 *
        // 55 + 13 = 55.625.
        EXPECT_NEAR(s.pointSize, (2.0f - c.size) * 55.0f + 13.0f, 1e-3f);
        const float t = e.trigger.pulses[c.j];
        // The radius is a fraction of the frame height. The flared spark reaches about 0.948, or
        // 190 pixels, around a centre 65 pixels from the top, so its square has to be clipped to
        // the frame.
        const float R = (c.size * 10.6f * t) * (c.size * 10.6f * t) * 0.0025f;
        const PixelRect want = clipToFrame({int(c.x * f.W - R * f.H), int(c.y * f.H - R * f.H),
                                            int(2.0f * R * f.H), int(2.0f * R * f.H)},
                                           f);
        EXPECT_EQ(s.rect.x, want.x);
        EXPECT_EQ(s.rect.y, want.y);
        EXPECT_EQ(s.rect.w, want.w);
        EXPECT_EQ(s.rect.h, want.h);
    }
    // The element is still running from the last case and this is a fourth frame, so even a flare
    // needs a level above 0.
    e.trigger.pulses[0] = 0.0f;
    EXPECT_FALSE(makeSpark(e, 0, true, 0.5f, f).drawn);
}
} // namespace
