/*
 * Checks how a Shape is read at a position, copied and resampled into equal steps. Shapes are
 * built from literal segments, partly with gaps, overlaps or vertical steps, and read through one
 * shared CurveTable. Resampling replaces a shape's own segments, so a test that compares with the
 * old curve copies the shape first. The last test holds the block reader to the results of the
 * single reader, with separate copies for both.
 */
#include "engine/shapes/Shape.h"
#include "engine/shapes/CurveTable.h"

#include <gtest/gtest.h>

namespace
{
// Built on the first call and then shared by the tests, so it is set up once.
CurveTable& table()
{
    static CurveTable t;
    return t;
}

Shape makeShape(std::initializer_list<ShapeSegment> segs)
{
    Shape s;
    for (const ShapeSegment& seg : segs)
        s.appendSegment(seg);
    return s;
}

// The bend gets the widest tolerance: it is a fraction of the segment's width or height, and
// dividing by a small size enlarges rounding errors.
void expectSegment(const ShapeSegment& s, float x0, float y0, float cx, float cy, float x1,
                   float y1)
{
    EXPECT_NEAR(s.x0, x0, 1e-6f);
    EXPECT_NEAR(s.y0, y0, 1e-5f);
    EXPECT_NEAR(s.cx, cx, 1e-4f);
    EXPECT_NEAR(s.cy, cy, 1e-4f);
    EXPECT_NEAR(s.x1, x1, 1e-6f);
    EXPECT_NEAR(s.y1, y1, 1e-5f);
}

// 0 up to x = 0.5, then 1: a vertical segment at 0.5.
Shape stepShape()
{
    return makeShape({{0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f},
                      {0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f},
                      {0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f}});
}
} // namespace

TEST(Shape, FindSegmentAndValues)
{
    // A gap between 0.4 and 0.6.
    Shape s =
        makeShape({{0.0f, 0.1f, 0.5f, 0.5f, 0.4f, 0.3f}, {0.6f, 0.5f, 0.5f, 0.5f, 1.0f, 0.9f}});
    EXPECT_EQ(s.findSegment(0.2f), 0);
    EXPECT_EQ(s.findSegment(0.6f), 1); // end exclusive: x1 of none, x0 of the second
    EXPECT_EQ(s.findSegment(0.5f), -1);
    // The last segment includes its end, or the right edge would belong to no segment.
    EXPECT_EQ(s.findSegment(1.0f), 1);
    // A position left of 0 counts as the start of the shape.
    EXPECT_EQ(s.findSegment(-3.0f), 0);

    EXPECT_EQ(s.valueAt(0.0f, table()), 0.1f);
    EXPECT_EQ(s.valueAt(1.0f, table()), 0.9f);
    EXPECT_EQ(s.valueAt(7.0f, table()), 0.9f);
    EXPECT_EQ(s.valueAt(0.5f, table()), 0.5f); // the gap
    // Half way along the first segment: 0.1 + 0.5 * (0.3 - 0.1) = 0.2. At 0.8 the second gives 0.5
    // + 0.5 * 0.4 = 0.7.
    EXPECT_NEAR(s.valueAt(0.2f, table()), 0.2f, 1e-6f);
    EXPECT_NEAR(s.valueAt(0.8f, table()), 0.7f, 1e-6f);

    int index = 99;
    // In a gap the index is left as the caller set it, so it needs a value before the call.
    s.valueAndSegmentAt(0.5f, index, table());
    EXPECT_EQ(index, 99);
    s.valueAndSegmentAt(0.7f, index, table());
    EXPECT_EQ(index, 1);

    Shape empty;
    EXPECT_EQ(empty.valueAt(0.3f, table()), 0.5f);
    EXPECT_EQ(empty.findSegment(0.3f), -1);
}

TEST(Shape, ToLocalOfRisingAndFallingSegments)
{
    ShapeSegment up(0.2f, 0.2f, 0.5f, 0.5f, 0.6f, 1.0f);
    // Turns a point into fractions of the segment's box: x is (0.3 - 0.2) / 0.4 = 0.25 and y is
    // (0.4 - 0.2) / 0.8 = 0.25. For the falling segment y is (0.4 - 1) / (0.2 - 1) = 0.75.
    up.toLocal(0.3f, 0.4f);
    EXPECT_NEAR(up.cx, 0.25f, 1e-6f);
    EXPECT_NEAR(up.cy, 0.25f, 1e-6f);
    ShapeSegment down(0.2f, 1.0f, 0.5f, 0.5f, 0.6f, 0.2f);
    down.toLocal(0.3f, 0.4f);
    EXPECT_NEAR(down.cy, 0.75f, 1e-6f); // still the fraction from y0 towards y1
    // A point outside the box is clamped: (0 - 0.2) / 0.4 = -0.5 and (2 - 1) / (0.2 - 1) = -1.25
    // both become 0.
    down.toLocal(0.0f, 2.0f);
    EXPECT_EQ(down.cx, 0.0f);
    EXPECT_EQ(down.cy, 0.0f);
}

TEST(Shape, CopyAndAssign)
{
    Shape a = makeShape({{0.0f, 0.2f, 0.3f, 0.6f, 1.0f, 0.8f}});
    a.ST = 0.25f;
    a.SP = 2.0f;
    a.LI = true;
    a.spare[3] = 1.0f;
    a.cachedIndex = 0;
    // The copy takes the spare words along. assign further down copies the curve but keeps the
    // target's own words, here 0 at index 3 and 7 at index 5.
    Shape copy(a);
    EXPECT_TRUE(copy.sameCurve(a));
    EXPECT_EQ(copy.spare[3], 1.0f);

    Shape assigned;
    assigned.spare[5] = 7.0f;
    assigned.assign(a);
    EXPECT_TRUE(assigned.sameCurve(a));
    EXPECT_EQ(assigned.spare[3], 0.0f);
    EXPECT_EQ(assigned.spare[5], 7.0f);

    Shape cleared(a);
    // Removes the list itself, which differs from having an empty list: appending then returns
    // null and adds nothing.
    cleared.clear();
    EXPECT_FALSE(cleared.hasSegmentList());
    EXPECT_EQ(cleared.appendSegment(ShapeSegment()), nullptr);
    EXPECT_EQ(cleared.getNumSegments(), 0);

    // One segment has two breakpoints, its start and its end; a shape without segments has none.
    const auto points = a.getBreakpoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 1.0f);
    EXPECT_EQ(points[1].y, 0.8f);
    EXPECT_TRUE(Shape().getBreakpoints().empty());
}

TEST(Shape, ResampleStraightLine)
{
    // Both methods must agree on a curve that has no vertical step to keep.
    for (int keepSteps = 0; keepSteps < 2; ++keepSteps)
    {
        Shape s = makeShape({{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}});
        if (keepSteps)
            s.resampleKeepingSteps(4, table());
        else
            s.resample(4, table());
        ASSERT_EQ(s.getNumSegments(), 4) << keepSteps;
        for (int i = 0; i < 4; ++i)
            expectSegment(s.segments[static_cast<size_t>(i)], i * 0.25f, i * 0.25f, 0.5f, 0.5f,
                          (i + 1) * 0.25f, (i + 1) * 0.25f);
    }
}

TEST(Shape, ResampleTakesTheBendFromTheOldCurve)
{
    // Each new segment's control point sits at the old curve's value in the middle of its step.
    Shape s = makeShape({{0.0f, 0.0f, 0.3f, 0.7f, 1.0f, 1.0f}});
    Shape original(s);
    s.resample(8, table());
    ASSERT_EQ(s.getNumSegments(), 8);
    for (const ShapeSegment& seg : s.segments)
    {
        // The step is 1 / 8, so its middle lies 0.0625 after the start.
        const float mx = seg.x0 + 0.0625f;
        EXPECT_NEAR(seg.x0 + (seg.x1 - seg.x0) * seg.cx, mx, 1e-6f);
        EXPECT_NEAR(seg.y0 + (seg.y1 - seg.y0) * seg.cy, original.valueAt(mx, table()), 1e-5f);
        // Breakpoints must match exactly; the control point is stored as a fraction and scaled
        // back, so it gets a tolerance.
        EXPECT_EQ(seg.y0, original.valueAt(seg.x0, table()));
    }
}

TEST(Shape, ResampleShortAndEmptyShapes)
{
    Shape shortShape = makeShape({{0.0f, 0.0f, 0.5f, 0.5f, 0.9f, 0.9f}});
    shortShape.resample(4, table());
    // The step from 0.75 to 1 would pass the shape's end at 0.9, so it is left out.
    ASSERT_EQ(shortShape.getNumSegments(), 3);
    EXPECT_FLOAT_EQ(shortShape.segments.back().x1, 0.75f);

    Shape empty;
    empty.resample(4, table());
    ASSERT_EQ(empty.getNumSegments(), 3);
    // Passing the segment's own x and bend values leaves just the two heights to be checked.
    for (const ShapeSegment& seg : empty.segments)
        expectSegment(seg, seg.x0, 0.5f, seg.cx, seg.cy, seg.x1, 0.5f);
    EXPECT_FLOAT_EQ(empty.segments.back().x1, 0.75f);

    Shape absent;
    absent.clear();
    // Without a list resample does nothing, while an empty list gets three segments at 0.5.
    absent.resample(4, table());
    EXPECT_FALSE(absent.hasSegmentList());

    for (bool present : {true, false})
    {
        Shape s;
        if (!present)
            s.clear();
        // Unlike resample, this gives a flat line over the whole range from 0 to 1, and it creates
        // a missing list.
        s.resampleKeepingSteps(4, table());
        ASSERT_EQ(s.getNumSegments(), 4);
        EXPECT_EQ(s.segments.front().x0, 0.0f);
        EXPECT_EQ(s.segments.back().x1, 1.0f);
        for (const ShapeSegment& seg : s.segments)
            EXPECT_TRUE(seg.y0 == 0.5f && seg.y1 == 0.5f);
    }

    Shape nothing = makeShape({{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}});
    nothing.resample(0, table()); // no step size: left alone
    EXPECT_EQ(nothing.getNumSegments(), 1);
}

TEST(Shape, ResamplingKeepsAVerticalStep)
{
    for (int keepSteps = 0; keepSteps < 2; ++keepSteps)
    {
        Shape s = stepShape();
        if (keepSteps)
            s.resampleKeepingSteps(4, table());
        else
            s.resample(4, table());
        bool foundStep = false;
        for (const ShapeSegment& seg : s.segments)
            if (seg.x0 == 0.5f && seg.x1 == 0.5f && seg.y0 == 0.0f && seg.y1 == 1.0f)
                foundStep = true;
        EXPECT_TRUE(foundStep) << keepSteps;
        // Four steps of 0.25 and the vertical segment at 0.5.
        EXPECT_EQ(s.getNumSegments(), 5) << keepSteps;
        EXPECT_EQ(s.valueAt(0.4f, table()), 0.0f);
        EXPECT_EQ(s.valueAt(0.6f, table()), 1.0f);
        EXPECT_EQ(s.segments.back().x1, 1.0f);
    }
}

TEST(Shape, SmallJumpIsSmoothedOver)
{
    // About 0.002, too small to get a vertical segment of its own; the jump of 0.1 below gets one,
    // so five segments against four.
    const float jump = 1.0f / 512.0f;
    Shape s = makeShape(
        {{0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f + jump, 0.5f, 0.5f, 1.0f, 0.5f + jump}});
    s.resampleKeepingSteps(4, table());
    EXPECT_EQ(s.getNumSegments(), 4);

    Shape big =
        makeShape({{0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.6f, 0.5f, 0.5f, 1.0f, 0.6f}});
    big.resampleKeepingSteps(4, table());
    EXPECT_EQ(big.getNumSegments(), 5);
}

// A block of positions read at once gives, position by position, what reading each alone gives:
// curved, straight and flat segments, overlapping and backward ones, both ends, outside, NaN, and
// runs that stay in a segment for a while and then cross into the next.
TEST(Shape, ValuesOfABlockAreTheValuesOneByOne)
{
    // Four joined segments, then two that overlap from 0.4 to 0.6, then a list whose second
    // segment runs back from 0.7 to 0.6.
    const Shape shapes[] = {
        makeShape({{0.0f, 0.5f, 0.3f, 0.8f, 0.25f, 1.0f},
                   {0.25f, 1.0f, 0.3f, 0.2f, 0.5f, 0.5f},
                   {0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.0f},
                   {0.75f, 0.0f, 0.9f, 0.1f, 1.0f, 0.5f}}),
        makeShape({{0.0f, 0.2f, 0.7f, 0.7f, 0.6f, 0.9f}, {0.4f, 0.9f, 0.1f, 0.6f, 1.0f, 0.3f}}),
        makeShape({{0.0f, 0.4f, 0.2f, 0.9f, 0.5f, 0.4f}, {0.7f, 0.1f, 0.5f, 0.5f, 0.6f, 0.8f},
                   {0.5f, 0.6f, 0.8f, 0.3f, 1.0f, 0.6f}}),
    };
    // The first 300 positions go from 0.2 to about 0.41 and so cross the breakpoints at 0.25 and
    // 0.4.
    std::vector<float> x;
    for (int j = 0; j < 300; ++j)
        x.push_back(0.2f + 0.0007f * float(j)); // slowly across segment boundaries
    for (float v : {0.0f, 1.0f, -0.1f, 1.2f, 0.25f, 0.5f, 0.75f, 0.4f, 0.6f, 0.999999f,
                    std::nanf(""), 0.1f, 0.9f})
        x.push_back(v);
    // j % 17 runs from 0 to 16, so x climbs from 0 to 1 in sixteenths and then drops back to 0.
    for (int j = 0; j < 100; ++j)
        x.push_back(float(j % 17) / 16.0f); // jumps about
    for (const Shape& shape : shapes)
    {
        // Both ways of reading get their own shape and table, so nothing that one leaves behind
        // can affect the other.
        Shape one = shape;
        Shape block = shape;
        CurveTable alone(table());
        CurveTable atOnce(table());
        std::vector<float> expected(x.size()), got(x.size());
        for (size_t j = 0; j < x.size(); ++j)
            expected[j] = one.valueAt(x[j], alone);
        block.valuesAt(x.data(), got.data(), int(x.size()), atOnce);
        // The comparison is exact. NaN does not equal itself, so the NaN position too must give a
        // number both ways.
        for (size_t j = 0; j < x.size(); ++j)
            EXPECT_EQ(got[j], expected[j]) << "x = " << x[j];
    }
}
