/*
 * Checks how a drawable curve is filled from two kinds of shape and how long shapes are reduced to
 * their corners. An editable shape hands over marks, highlight levels, bend points, loop flag,
 * start and speed, while a plain shape hands over geometry alone. The reduction tests build whole
 * shapes segment by segment and compare the number and the ends of what remains.
 */
#include "gui/mainview/DisplayCurve.h"

#include "engine/shapes/Shape.h"
#include "gui/shapeeditor/EditorSegment.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace shapetest;

namespace
{
TEST(DisplayCurve, FromAnEditableShapeCarriesMarksFlashesAndTheAbsoluteBend)
{
    // Each row reads start x, start y, bend x, bend y, end x, end y. The second row starts and
    // ends at height 0.6, which makes it the flat segment whose valid mark must stay 0.
    EditableShape s =
        shapeOf({{0, 0.2f, 0.25f, 0.75f, 0.4f, 0.6f}, {0.4f, 0.6f, 0.5f, 0.5f, 1, 0.6f}});
    s.LI = true;
    s.ST = -0.25f;
    s.SP = 3.0f;
    seg::startSelected(s.node(0)) = true;
    seg::endSelected(s.node(1)) = true;
    seg::startHighlight(s.node(1)) = 0.5f;
    seg::hoverLevel(s.node(0), seg::hoverControl) = 0.25f;

    DisplayCurve curve;
    curve.setFromEditable(s);
    ASSERT_EQ(curve.points.size(), 2u);
    const DisplayPoint& p = curve.points[0];
    EXPECT_EQ(p.marks[0], 1) << "valid";
    EXPECT_EQ(p.marks[2], 1);
    EXPECT_EQ(p.marks[4], 0);
    EXPECT_EQ(p.markValues[1], 0.25f);
    // The shape stores the bend as a fraction of the segment's box, the point as a position: 0 +
    // 0.4 * 0.25 = 0.1 across and 0.2 + 0.4 * 0.75 = 0.5 up.
    EXPECT_FLOAT_EQ(p.controlX, 0.1f);
    EXPECT_FLOAT_EQ(p.controlY, 0.2f + 0.4f * 0.75f);
    const DisplayPoint& q = curve.points[1];
    EXPECT_EQ(q.marks[0], 0) << "a flat segment is not valid";
    EXPECT_EQ(q.marks[4], 1);
    EXPECT_EQ(q.segmentValues[0], 0.5f);
    EXPECT_TRUE(curve.loop);
    EXPECT_EQ(curve.start, -0.25f);
    EXPECT_EQ(curve.speed, 3.0f);

    // A copy keeps the content and clears what the drawing code wrote.
    curve.points[1].runtime.b = 7;
    const DisplayCurve copy(curve);
    EXPECT_EQ(copy.points[1].runtime.b, 0);
    EXPECT_EQ(copy.points[1].segmentValues[0], 0.5f);
    EXPECT_TRUE(copy.loop);

    // From a Shape: geometry only, and the loop flag stays as it was.
    Shape plain(s);
    // Refilling the same object shows that old content is reset: point 0 held mark 2 and a bend at
    // 0.1 before this call.
    curve.setFromShape(plain);
    EXPECT_TRUE(curve.loop);
    EXPECT_EQ(curve.points[0].marks[2], 0);
    EXPECT_EQ(curve.points[0].controlX, 0.0f);
}

Shape shapeOfSegments(const std::vector<ShapeSegment>& segments)
{
    Shape s;
    for (const ShapeSegment& g : segments)
        s.appendSegment(g);
    return s;
}

TEST(DisplayCurve, CornerReductionKeepsCornersExtremesAndFlatRuns)
{
    // Alternating flat steps: each one ends on a peak or in a valley.
    std::vector<ShapeSegment> stairs;
    for (int i = 0; i < 64; ++i)
    {
        const float y = i % 2 == 0 ? 0.2f : 0.8f;
        stairs.emplace_back(i / 64.0f, y, 0.5f, 0.5f, (i + 1) / 64.0f, y);
    }
    Shape s = shapeOfSegments(stairs);
    reduceShapeToCorners(s, 1.27f);
    EXPECT_EQ(s.getNumSegments(), 64);

    std::vector<ShapeSegment> flat;
    for (int i = 0; i < 100; ++i)
        flat.emplace_back(i / 100.0f, 0.4f, 0.5f, 0.5f, (i + 1) / 100.0f, 0.4f);
    s = shapeOfSegments(flat);
    reduceShapeToCorners(s, 1.27f);
    ASSERT_EQ(s.getNumSegments(), 2);
    EXPECT_FLOAT_EQ(s.segments[0].x1, 0.99f);
    EXPECT_EQ(s.segments[1].x1, 1.0f);

    // A gently curving rise of 80 segments: the first spans to the start of the last, bent
    // toward the start of segment 39.
    std::vector<ShapeSegment> rise;
    const auto f = [](float x) { return x * x; };
    for (int i = 0; i < 80; ++i)
    {
        const float a = i / 80.0f;
        const float b = (i + 1) / 80.0f;
        rise.emplace_back(a, f(a), 0.5f, 0.5f, b, f(b));
    }
    s = shapeOfSegments(rise);
    reduceShapeToCorners(s, 1.27f);
    ASSERT_EQ(s.getNumSegments(), 2);
    const float end = 79 / 80.0f;
    EXPECT_FLOAT_EQ(s.segments[0].x1, end);
    // The bend is a fraction of the merged box: 39/79, about 0.494, across and its square, about
    // 0.244, up.
    EXPECT_NEAR(s.segments[0].cx, (39 / 80.0f) / end, 1e-5f);
    EXPECT_NEAR(s.segments[0].cy, f(39 / 80.0f) / f(end), 1e-5f);

    // A lone segment has nothing to merge with, so its own bend must come through.
    s = shapeOfSegments({ShapeSegment(0, 0, 0.3f, 0.9f, 1, 1)});
    reduceShapeToCorners(s, 1.27f);
    ASSERT_EQ(s.getNumSegments(), 1);
    EXPECT_EQ(s.segments[0].cx, 0.3f);
}
} // namespace
