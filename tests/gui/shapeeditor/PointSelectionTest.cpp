/*
 * Checks selecting, hit testing and dragging of points on small hand-built shapes. Neighbouring
 * segments share a point, so the selection is kept as flags on the segments: an inner point is
 * flagged as the start of the later segment, and the end flag serves the shape's last point.
 * Rectangles, mouse positions and drag offsets run downward while shape values run upward, so the
 * hit tests pass 1 minus the value. A drag goes from a begin call, which takes the view size in
 * pixels, through dragPoints with pixel offsets to endDrag.
 */
#include "gui/shapeeditor/PointSelection.h"

#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

using namespace shapetest;
using namespace shapeedit;

namespace
{
// The value equals x everywhere, so expected numbers can be read off directly: ramp(4) has points
// at 0, 0.25, 0.5, 0.75 and 1.
EditableShape ramp(int n)
{
    return sampled(n, [](float x) { return x; });
}

TEST(PointSelection, SelectInRectHoldsSharedPointsOnceAndClearsEvenWhenEmpty)
{
    EditableShape s = ramp(4);
    // x in [0.2, 0.6) over the whole height: the points at 0.25 and 0.5, each shared by two
    // segments, are held as the later segment's start.
    EXPECT_EQ(selectInRect(s, {0.2f, 0.0f, 0.4f, 1.0f}, false, false, false), 2);
    const bool starts[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seg::startSelected(s.node(i)), starts[i]) << i;
        EXPECT_FALSE(seg::endSelected(s.node(i))) << i;
    }

    // Set by hand so that the clearing calls below meet a bend flag they must leave alone.
    seg::controlSelected(s.node(0)) = true;
    // A width of 0 holds no point, so this call and the next differ only in the last argument:
    // true adds to the selection, false clears the point flags first, even when nothing is found.
    EXPECT_EQ(selectInRect(s, {0.2f, 0.0f, 0.0f, 1.0f}, false, false, true), 0);
    EXPECT_TRUE(seg::startSelected(s.node(1))) << "an additive empty rectangle keeps the selection";
    EXPECT_EQ(selectInRect(s, {0.2f, 0.0f, 0.0f, 1.0f}, false, false, false), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(seg::startSelected(s.node(i)) || seg::endSelected(s.node(i))) << i;
    EXPECT_TRUE(seg::controlSelected(s.node(0))) << "bend selections are not cleared";

    // Bend points only count with withControls; the rectangle's right edge is open.
    EditableShape bent = shapeOf({{0, 0, 0.5f, 0.2f, 1, 1}});
    // The bend's value 0.2 is 0.8 down the screen, inside the rectangle's 0.7 to 0.9.
    EXPECT_EQ(selectInRect(bent, {0.4f, 0.7f, 0.2f, 0.2f}, true, false, false), 1);
    EXPECT_TRUE(seg::controlSelected(bent.node(0)));
    // The last point (1, 1) is at screen height 0, within -0.1 to 0.1, and exactly on the right
    // edge 0.9 + 0.1. Only the open edge keeps it out.
    EXPECT_EQ(selectInRect(bent, {0.9f, -0.1f, 0.1f, 0.2f}, false, false, false), 0);
}

TEST(PointSelection, RangeModeKeepsOnlyTheUpperPointOfAStepOnTheLeftEdge)
{
    // Flat at 0.2, a vertical step up at x = 0.5, flat at 0.8.
    const EditableShape stepped = shapeOf({{0, 0.2f, 0.5f, 0.5f, 0.5f, 0.2f},
                                           {0.5f, 0.2f, 0.5f, 0.5f, 0.5f, 0.8f},
                                           {0.5f, 0.8f, 0.5f, 0.5f, 1, 0.8f}});
    // Reaches beyond x = 1 and past both the top and bottom, so only the left edge, lying exactly
    // on the step, can decide which points are held.
    const ScreenRect fromStep{0.5f, -0.01f, 0.6f, 1.02f};
    EditableShape plain(stepped);
    selectInRect(plain, fromStep, false, false, false);
    EXPECT_TRUE(seg::startSelected(plain.node(1)));
    EXPECT_TRUE(seg::startSelected(plain.node(2)));

    EditableShape block(stepped);
    selectInRect(block, fromStep, false, true, false);
    EXPECT_FALSE(seg::startSelected(block.node(1)));
    EXPECT_TRUE(seg::startSelected(block.node(2)));
    EXPECT_TRUE(seg::endSelected(block.node(2))) << "the last end of a wide segment stays";

    // Starting left of the step, the step lies inside the block: both points stay.
    EditableShape wider(stepped);
    selectInRect(wider, {0.4f, -0.01f, 0.7f, 1.02f}, false, true, false);
    EXPECT_TRUE(seg::startSelected(wider.node(1)));
    EXPECT_TRUE(seg::startSelected(wider.node(2)));
}

TEST(PointSelection, HitTestPointOrderAndRadii)
{
    // Bend point at (0.5, 0.5) of a straight line, far from both ends.
    const EditableShape line = shapeOf({{0, 0, 0.5f, 0.5f, 1, 1}});
    // A bend point 0.014 from the start: only caught within 0.003, and tried before the start.
    const EditableShape crowded =
        shapeOf({{0, 0, 0.02f, 0.02f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1, 0}});
    const EditableShape unselected = ramp(2);
    // The same shape as the unselected one. The probe 0.03 above its middle point misses there and
    // hits here, so the flag alone widens the reach.
    EditableShape selected = ramp(2);
    seg::startSelected(selected.node(1)) = true;
    struct Case
    {
        const char* name;
        const EditableShape& shape;
        float x;
        float value;
        float aspect;
        bool pointsOnly;
        int kind;
        int segment;
    };
    // The first two probes both lie 0.02 right of the bend; doubling the aspect turns the hit into
    // a miss, because horizontal distance weighs more in a wide view. In the crowded shape the
    // bend is at 0.01, so a probe at 0.015 is 0.005 away, outside 0.003, and falls through to the
    // start about 0.018 away.
    const Case cases[] = {
        {"bend point", line, 0.52f, 0.5f, 1.0f, false, hitControl, 0},
        {"bend point, wide view", line, 0.52f, 0.5f, 2.0f, false, hitNothing, -1},
        {"points only", line, 0.5f, 0.5f, 1.0f, true, hitNothing, -1},
        {"start", line, 0.02f, 0.0f, 1.0f, false, hitStart, 0},
        {"last end", line, 1.0f, 0.98f, 1.0f, false, hitEnd, 0},
        {"crowded bend on it", crowded, 0.01f, 0.01f, 1.0f, false, hitControl, 0},
        {"crowded bend missed: start", crowded, 0.015f, 0.01f, 1.0f, false, hitStart, 0},
        {"unselected point", unselected, 0.5f, 0.53f, 1.0f, false, hitNothing, -1},
    };
    for (const Case& c : cases)
    {
        float x = -1.0f;
        float y = -1.0f;
        int segment = -1;
        EXPECT_EQ(hitTestPoint(c.shape, c.x, 1.0f - c.value, c.aspect, x, y, segment, c.pointsOnly),
                  c.kind)
            << c.name;
        EXPECT_EQ(segment, c.segment) << c.name;
    }
    float x = 0.0f;
    float y = 0.0f;
    int segment = -1;
    EXPECT_EQ(hitTestPoint(selected, 0.5f, 1.0f - 0.53f, 1.0f, x, y, segment, false), hitStart)
        << "a selected point is caught from further away";
    EXPECT_EQ(segment, 1);
}

TEST(PointSelection, HitTestFindsTheCurveNearTheMouseButNeverExactlyOnIt)
{
    const EditableShape line = shapeOf({{0, 0, 0.5f, 0.5f, 1, 1}});
    const EditableShape flat = shapeOf({{0, 0.25f, 0.5f, 0.5f, 1, 0.25f}});
    // A steep fall from (0.4, 0.9) to (0.5, 0.3) between two flats.
    const EditableShape steep = shapeOf({{0, 0.9f, 0.5f, 0.5f, 0.4f, 0.9f},
                                         {0.4f, 0.9f, 0.5f, 0.5f, 0.5f, 0.3f},
                                         {0.5f, 0.3f, 0.5f, 0.5f, 1, 0.3f}});
    struct Case
    {
        const char* name;
        const EditableShape& shape;
        float x;
        float value;
        int kind;
        int segment;
    };
    // On the diagonal, the value 0.255 at x = 0.25 is 0.005 above the curve and hits, while 0.3 is
    // 0.05 above and misses. The steep segment falls 6 per unit of x and has the value 0.6 at
    // 0.45: 0.68 is 0.08 above but 0.08 / sqrt(37), about 0.013, from the line, and 0.75 is about
    // 0.025 away, beyond 0.015. The misses still expect a segment, where hitTestPoint expects -1.
    const Case cases[] = {
        {"just above the line", line, 0.25f, 0.255f, hitCurve, 0},
        {"exactly on the line", line, 0.25f, 0.25f, hitNothing, 0},
        {"too far above", line, 0.25f, 0.46f, hitNothing, 0},
        {"between 0.015 and 0.2 away", line, 0.25f, 0.3f, hitNothing, 0},
        {"just above a flat line", flat, 0.5f, 0.255f, hitCurve, 0},
        {"exactly on a flat line", flat, 0.5f, 0.25f, hitNothing, 0},
        // 0.08 above the curve's value at x, but only 0.013 from the steep line itself.
        {"beside a steep fall", steep, 0.45f, 0.68f, hitCurve, 1},
        {"further beside it", steep, 0.45f, 0.75f, hitNothing, 1},
    };
    for (const Case& c : cases)
    {
        float x = -1.0f;
        float y = -1.0f;
        int segment = -1;
        EXPECT_EQ(
            hitTest(c.shape, c.x, 1.0f - c.value, 300.0f, 300.0f, x, y, segment, table(), false),
            c.kind)
            << c.name;
        EXPECT_EQ(segment, c.segment) << c.name;
        if (c.kind == hitCurve)
        {
            // The reported x may lie beside the mouse, as on the steep fall, but no further than
            // the catch distance.
            EXPECT_NEAR(x, c.x, 0.015f) << c.name;
        }
    }
    float x = 0.0f;
    float y = 0.0f;
    int segment = -1;
    // The same position as the first case, which hits; the final true leaves the curve out and
    // only points count.
    EXPECT_EQ(hitTest(line, 0.25f, 1.0f - 0.255f, 300.0f, 300.0f, x, y, segment, table(), true),
              hitNothing);
    EXPECT_EQ(segment, 0) << "the segment under the mouse is reported without a hit";
}

TEST(PointSelection, DraggingTheEndPointsKeepsTheirX)
{
    EditableShape s = ramp(4);
    PointDrag drag;
    beginDragStart(s, drag, 0, 100.0f, 100.0f);
    EXPECT_TRUE(isDragging(s));
    // 20 px up on a 100 px high view adds 0.2 to the value; the 30 px to the right are dropped
    // because the first point must stay at 0.
    dragPoints(s, drag, 30.0f, -20.0f, 0, 0, true, 0, 0, 0, 0);
    EXPECT_EQ(s.node(0).x0, 0.0f);
    EXPECT_FLOAT_EQ(s.node(0).y0, 0.2f) << "the mouse runs downward on screen";
    EXPECT_FLOAT_EQ(getDraggedPosition(s, drag, false), 0.2f);
    endDrag(s);
    EXPECT_FALSE(isDragging(s));

    beginDragEnd(s, drag, 3, 100.0f, 100.0f);
    dragPoints(s, drag, -40.0f, 50.0f, 0, 0, true, 0, 0, 0, 0);
    EXPECT_EQ(s.node(3).x1, 1.0f);
    EXPECT_FLOAT_EQ(s.node(3).y1, 0.5f);
    EXPECT_FLOAT_EQ(s.node(0).y0, 0.2f) << "without the loop flag the other end stays";
    EXPECT_TRUE(engineValid(s, 4));

    // An inner end is the next segment's start; it stays between its neighbours.
    beginDragEnd(s, drag, 1, 100.0f, 100.0f);
    // 0.5 + 60 / 100 would be 1.1, so the point stops at its neighbour at 0.75. Segment 2 is then
    // left without width, which the validity check allows.
    dragPoints(s, drag, 60.0f, 0.0f, 0, 0, true, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(s.node(2).x0, 0.75f);
    EXPECT_EQ(s.node(1).x1, s.node(2).x0);
    EXPECT_FLOAT_EQ(getDraggedPosition(s, drag, true), 0.75f);
}

TEST(PointSelection, WithTheLoopFlagBothEndsMoveTogether)
{
    EditableShape s = ramp(2);
    s.LI = true;
    PointDrag drag;
    beginDragStart(s, drag, 0, 100.0f, 100.0f);
    dragPoints(s, drag, 0.0f, -30.0f, 0, 0, true, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(s.node(1).y1, 0.3f);
    endDrag(s);

    beginDragEnd(s, drag, 1, 100.0f, 100.0f);
    // Counts from where the first drag left the shared value: 0.3 + 0.5 = 0.8. An end still at 1
    // could not give this result.
    dragPoints(s, drag, 0.0f, -50.0f, 0, 0, true, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(s.node(1).y1, 0.8f);
    EXPECT_FLOAT_EQ(s.node(0).y0, 0.8f);
    EXPECT_EQ(s.node(0).x0, 0.0f);
}

TEST(PointSelection, AnUnbrokenSelectionMovesAsOneUpToItsOuterNeighbour)
{
    EditableShape s = ramp(5); // points at 0.2, 0.4, 0.6, 0.8
    for (int i : {1, 2, 3})
        seg::startSelected(s.node(i)) = true;
    PointDrag drag;
    beginDragStart(s, drag, 2, 100.0f, 100.0f);
    // Only point 2 is grabbed, yet the 0.1 shift reaches all three flagged points and keeps their
    // spacing.
    dragPoints(s, drag, 10.0f, 0.0f, 0, 0, true, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(s.node(1).x0, 0.3f);
    EXPECT_FLOAT_EQ(s.node(2).x0, 0.5f);
    EXPECT_FLOAT_EQ(s.node(3).x0, 0.7f);

    // Far to the right: every selected point stops at the point after the selection.
    dragPoints(s, drag, 1000.0f, 0.0f, 0, 0, true, 0, 0, 0, 0);
    for (int i : {1, 2, 3})
        EXPECT_FLOAT_EQ(s.node(i).x0, 0.8f) << i;
    EXPECT_FLOAT_EQ(s.node(4).x0, 0.8f) << "the point after the selection stays";
    // Segments 1 to 3 now start and end at 0.8. Zero width is valid as long as no segment runs
    // backward.
    EXPECT_TRUE(engineValid(s, 5));
}

TEST(PointSelection, RangeDragStretchesTheBlockAroundTheGrabbedPoint)
{
    EditableShape s = sampled(8, [](float) { return 0.5f; });
    for (int i = 2; i <= 6; ++i)
        seg::startSelected(s.node(i)) = true; // 0.25 to 0.75
    PointDrag drag;
    beginDragStart(s, drag, 4, 100.0f, 100.0f); // the point at 0.5
    dragPoints(s, drag, 10.0f, 0.0f, 0, 0, false, 0.25f, 0.75f, 0, 0);
    // The grabbed point moves from 0.5 to 0.6 while the block's ends stay. The left part grows
    // from 0.25 to 0.35 wide, so 0.375 becomes 0.25 + 0.125 * 1.4 = 0.425; the right part shrinks
    // to 0.15, so 0.625 becomes 0.75 - 0.125 * 0.6 = 0.675.
    const float expected[] = {0.25f, 0.425f, 0.6f, 0.675f, 0.75f};
    for (int i = 2; i <= 6; ++i)
    {
        EXPECT_NEAR(s.node(i).x0, expected[i - 2], 1e-6f) << i;
        EXPECT_FLOAT_EQ(s.node(i).y0, 0.5f) << i;
        // Both copies of a shared point must be written with the same float, since the validity
        // check compares them without tolerance.
        EXPECT_EQ(s.node(i - 1).x1, s.node(i).x0) << i;
    }
}

TEST(PointSelection, ARangeDragOverTheWholeShapeKeepsTheEndsAtTheirX)
{
    // The first point sits where the grabbed one was pressed, so the stretch alone would move it.
    EditableShape s = shapeOf({{0, 0.5f, 0.5f, 0.5f, 0, 0.9f}, {0, 0.9f, 0.5f, 0.5f, 1, 0.5f}});
    // Flags every point, including the last end, so that both outer points take part in the
    // stretch.
    seg::startSelected(s.node(0)) = seg::startSelected(s.node(1)) = true;
    seg::endSelected(s.node(1)) = true;
    PointDrag drag;
    beginDragStart(s, drag, 1, 100.0f, 100.0f);
    dragPoints(s, drag, 40.0f, 0.0f, 0, 0, false, 0.0f, 1.0f, 0, 0);
    EXPECT_EQ(s.node(0).x0, 0.0f);
    EXPECT_FLOAT_EQ(s.node(1).x0, 0.4f);
    EXPECT_EQ(s.node(1).x1, 1.0f);
    EXPECT_TRUE(engineValid(s, 2));
}

TEST(PointSelection, OnlyTheBendOfASlopedSegmentCanBeGrabbed)
{
    EditableShape s = shapeOf({{0, 0.4f, 0.5f, 0.5f, 0.5f, 0.4f}, {0.5f, 0.4f, 0.5f, 0.5f, 1, 1}});
    PointDrag drag;
    // With equal start and end values the box has no height to bend in, so the press must not
    // start a drag.
    beginDragControl(s, drag, 0, 100.0f, 100.0f);
    EXPECT_FALSE(isDragging(s)) << "a flat segment has no bend to grab";

    beginDragControl(s, drag, 1, 100.0f, 100.0f);
    ASSERT_TRUE(isDragging(s));
    // 0.5 wide and 0.6 high on a 100 x 100 view: 5 px right is 0.1 of the box, 6 px up 0.1.
    dragPoints(s, drag, 5.0f, -6.0f, 0, 0, true, 0, 0, 0, 0);
    EXPECT_NEAR(s.node(1).cx, 0.6f, 1e-6f);
    EXPECT_NEAR(s.node(1).cy, 0.6f, 1e-6f);
    // The bend is stored as a fraction of the segment's box but reported as a shape value: 0.4 +
    // 0.6 * 0.6 = 0.76.
    EXPECT_NEAR(getDraggedPosition(s, drag, false), 0.4f + 0.6f * 0.6f, 1e-6f);
}
} // namespace
