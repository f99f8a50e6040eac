/*
 * Runs the shapeedit operations on small hand-written shapes and compares the result with geometry
 * worked out by hand. Most operations change the shape in place, so the tests keep a copy or build
 * a fresh shape to compare against. Selection, drag and highlight marks live on the segments and
 * are reached through the seg functions. A joint between two segments is stored twice, as the end
 * of one and the start of the next, and the operations have to keep both sides in step.
 */
#include "gui/shapeeditor/ShapeOperations.h"

#include "gui/shapeeditor/EditorSegment.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
// A knee: up to (0.4, 0.8), down to (1, 0.2).
EditableShape knee()
{
    // The two ends differ on purpose, 0.1 and 0.2: the fit and loop tests below depend on it. Each
    // call builds a new shape, so a test can edit one and compare it with another.
    return shapeOf({{0, 0.1f, 0.5f, 0.5f, 0.4f, 0.8f}, {0.4f, 0.8f, 0.5f, 0.5f, 1, 0.2f}});
}

TEST(ShapeOperations, ValueAtAndFindSegmentReadTheEndsGapsAndVerticalSteps)
{
    // Rising to 0.2 at x = 1, then a vertical step up to 0.9 there; a gap from 0.3 to 0.5 in the
    // other shape.
    EditableShape stepped = shapeOf({{0, 0, 0.5f, 0.5f, 1, 0.2f}, {1, 0.2f, 0.5f, 0.5f, 1, 0.9f}});
    EditableShape gapped =
        shapeOf({{0, 0.4f, 0.5f, 0.5f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.5f, 0.5f, 1, 0.6f}});
    EditableShape empty;
    struct Case
    {
        const char* name;
        const EditableShape& shape;
        float x;
        float value;
        int segment;
    };
    // No segment at x means index -1 and the middle value 0.5, for an empty shape as for a gap. An
    // x below 0 reads the start. Where two segments meet at x = 1, the later one wins, so the
    // value is 0.9 and not 0.2.
    const Case cases[] = {
        {"empty", empty, 0.5f, 0.5f, -1},
        {"start", stepped, 0.0f, 0.0f, 0},
        {"below 0", stepped, -3.0f, 0.0f, 0},
        {"inside", stepped, 0.5f, 0.1f, 0},
        {"end takes the step's top", stepped, 1.0f, 0.9f, 1},
        {"in the gap", gapped, 0.4f, 0.5f, -1},
        {"after the gap", gapped, 0.75f, 0.6f, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(shapeedit::valueAt(c.shape, c.x, table()), c.value, 1e-6f) << c.name;
        EXPECT_EQ(shapeedit::findSegment(c.shape, c.x), c.segment) << c.name;
    }
}

TEST(ShapeOperations, SplitAtAddsAPointOnTheCurveOnlyInsideAndWhereNoneStarts)
{
    // Both ends, the joint at 0.4 and a position outside: a split at any of these would add a
    // zero-width segment or one out of range, so the shape has to stay as it was.
    for (float x : {0.0f, 1.0f, 0.4f, -0.5f})
    {
        EditableShape s = knee();
        shapeedit::splitAt(s, x, table());
        EXPECT_TRUE(sameGeometry(s, knee())) << x;
    }

    // A bent segment: the new point lies on the drawn curve and flashes.
    EditableShape bent = shapeOf({{0, 0, 0.9f, 0.1f, 1, 1}});
    // Read before the split, which replaces the one bent segment by two; the new joint has to sit
    // at the old curve's height.
    const float before = shapeedit::valueAt(bent, 0.3f, table());
    shapeedit::splitAt(bent, 0.3f, table());
    ASSERT_EQ(bent.getNumNodes(), 2);
    EXPECT_EQ(bent.node(1).x0, 0.3f);
    EXPECT_NEAR(bent.node(1).y0, before, 1e-6f);
    EXPECT_EQ(seg::startHighlight(bent.node(1)), 1.0f);
    EXPECT_TRUE(engineValid(bent, 2));
}

TEST(ShapeOperations, SelectionRangeAndSpan)
{
    EditableShape s = sampled(4, [](float x) { return x; });
    float min = -1.0f;
    float max = -1.0f;
    seg::startSelected(s.node(2)) = true;
    shapeedit::getSelectedXRange(s, min, max);
    EXPECT_EQ(min, 0.0f) << "one point is no range";
    EXPECT_EQ(max, 0.0f);
    // The last point has no segment starting at it, so it is selected through the end mark of the
    // last segment. With the start at 0.5 that makes the range 0.5 to 1.
    seg::endSelected(s.node(3)) = true;
    shapeedit::getSelectedXRange(s, min, max);
    EXPECT_EQ(min, 0.5f);
    EXPECT_EQ(max, 1.0f);

    struct Case
    {
        const char* name;
        std::vector<int> starts;
        bool lastEnd;
        int count;
        bool all;
        bool none;
        float min;
        float max;
    };
    const Case cases[] = {
        {"nothing", {}, false, 0, false, true, -1, -1},
        {"one point keeps the outputs", {1}, false, 1, false, false, -1, -1},
        {"every start", {0, 1, 2, 3}, false, 4, true, false, 0, 0.75f},
        // Every point counts one more than there are segments: not `all`.
        {"every point", {0, 1, 2, 3}, true, 5, false, false, 0, 1},
        {"two points", {1, 3}, false, 2, false, false, 0.25f, 0.75f},
    };
    for (const Case& c : cases)
    {
        EditableShape t = sampled(4, [](float x) { return x; });
        for (int i : c.starts)
            seg::startSelected(t.node(i)) = true;
        seg::endSelected(t.node(3)) = c.lastEnd;
        bool all = false;
        bool none = false;
        // The -1 shows whether the outputs were written. getSelectionSpan() leaves them alone for
        // fewer than two points, while getSelectedXRange() above overwrites them with 0.
        float lo = -1.0f;
        float hi = -1.0f;
        EXPECT_EQ(shapeedit::getSelectionSpan(t, lo, hi, all, none), c.count) << c.name;
        EXPECT_EQ(all, c.all) << c.name;
        EXPECT_EQ(none, c.none) << c.name;
        EXPECT_EQ(lo, c.min) << c.name;
        EXPECT_EQ(hi, c.max) << c.name;
    }
}

TEST(ShapeOperations, FlipAndFitEndsMoveValuesAsTheySay)
{
    EditableShape s = knee();
    shapeedit::flipHorizontal(s);
    // The corner at 0.4 lands on 0.6, so the sample there has to read 0.8.
    for (float x : {0.0f, 0.2f, 0.6f, 0.9f, 1.0f})
        EXPECT_NEAR(shapeedit::valueAt(s, x, table()),
                    shapeedit::valueAt(knee(), 1.0f - x, table()), 1e-5f)
            << x;
    EXPECT_TRUE(engineValid(s, 2));

    // Ends pinned to 0: the change runs from -0.1 at x 0 to -0.2 at x 1.
    EditableShape f = knee();
    shapeedit::fitEnds(f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(f.node(0).y0, 0.0f);
    // The joint at x = 0.4 moves by 0.6 * -0.1 + 0.4 * -0.2 = -0.14, from 0.8 to 0.66.
    EXPECT_FLOAT_EQ(f.node(0).y1, 0.8f - 0.6f * 0.1f - 0.4f * 0.2f);
    EXPECT_FLOAT_EQ(f.node(1).y0, f.node(0).y1);
    EXPECT_FLOAT_EQ(f.node(1).y1, 0.0f);
    EditableShape high = knee();
    // Here the ends rise by 0.4 and 0.3, so the joint would move by 0.24 + 0.12 = 0.36 to 1.16; it
    // is cut off at 1.
    shapeedit::fitEnds(high, 0.5f, 0.5f);
    EXPECT_EQ(high.node(0).y1, 1.0f) << "values stay inside [0, 1]";
}

TEST(ShapeOperations, RollPointsKeepsTheJumpAndRoundTrips)
{
    // End 0.5, start 0: the jump becomes a vertical joint, which the roll carries to x = 0.5.
    EditableShape s = shapeOf({{0, 0, 0.5f, 0.5f, 0.5f, 1}, {0.5f, 1, 0.5f, 0.5f, 1, 0.5f}});
    // Rolling right brings the last segment, half the width, to the front and moves the first one
    // to 0.5. The jump from 0.5 back to 0 now lies inside the shape and needs a segment of its
    // own, so two segments become three.
    shapeedit::rollPoints(s, true);
    EXPECT_TRUE(sameGeometry(s,
                             shapeOf({{0, 1, 0.5f, 0.5f, 0.5f, 0.5f},
                                      {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0},
                                      {0.5f, 0, 0.5f, 0.5f, 1, 1}}),
                             1e-6f))
        << describe(s);

    // Equal ends: right then left gives back every segment where it was.
    const EditableShape periodic = shapeOf({{0, 0.2f, 0.3f, 0.7f, 0.1f, 0.9f},
                                            {0.1f, 0.9f, 0.5f, 0.5f, 0.45f, 0.4f},
                                            {0.45f, 0.4f, 0.8f, 0.2f, 0.7f, 0.6f},
                                            {0.7f, 0.6f, 0.5f, 0.5f, 1, 0.2f}});
    EditableShape r(periodic);
    shapeedit::rollPoints(r, true);
    // Without this check a roll that did nothing would pass the round trip. The segments have
    // different widths, so a shift by a fixed step would show too.
    EXPECT_FALSE(sameGeometry(r, periodic, 1e-6f));
    shapeedit::rollPoints(r, false);
    EXPECT_TRUE(sameGeometry(r, periodic, 1e-6f)) << describe(r);

    EditableShape single = shapeOf({{0, 0, 0.5f, 0.5f, 1, 1}});
    shapeedit::rollPoints(single, true);
    EXPECT_EQ(single.getNumNodes(), 1) << "a single segment has nothing to roll";
}

TEST(ShapeOperations, DoubleUpGivesTwoCopiesUpTo128Segments)
{
    EditableShape line = shapeOf({{0, 0, 0.5f, 0.5f, 1, 1}});
    shapeedit::doubleUp(line, table());
    EXPECT_TRUE(engineValid(line, 4));
    // x = 0.5 is left out because the first copy ends there at 1 and the second starts at 0.
    // Nearby, 0.45 reads 0.9 and 0.55 reads 0.1.
    for (float x : {0.1f, 0.25f, 0.45f, 0.55f, 0.8f, 0.95f})
        EXPECT_NEAR(shapeedit::valueAt(line, x, table()), x < 0.5f ? 2 * x : 2 * x - 1, 1e-5f) << x;

    // 129 segments is one past the limit, and the shape then stays whole instead of being doubled
    // in part.
    EditableShape dense = sampled(129, [](float x) { return x * x; });
    const EditableShape before(dense);
    shapeedit::doubleUp(dense, table());
    EXPECT_TRUE(sameGeometry(dense, before));
}

TEST(ShapeOperations, RemovingSelectedPointsKeepsBothEnds)
{
    // The points lie at 0, 0.25, 0.5, 0.75 and 1. Those at 0, 0.5 and 1 are selected, but only 0.5
    // goes, and its two neighbours join into one segment from 0.25 to 0.75.
    EditableShape s = sampled(4, [](float x) { return x * 0.5f; });
    seg::startSelected(s.node(0)) = true;
    seg::startSelected(s.node(2)) = true;
    seg::endSelected(s.node(3)) = true;
    shapeedit::removeSelectedPoints(s);
    ASSERT_EQ(s.getNumNodes(), 3);
    EXPECT_EQ(s.node(0).x0, 0.0f);
    EXPECT_EQ(s.node(1).x0, 0.25f);
    EXPECT_EQ(s.node(1).x1, 0.75f);
    EXPECT_EQ(s.node(2).x1, 1.0f);
    EXPECT_TRUE(engineValid(s, 3));
}

TEST(ShapeOperations, OnlyTheFirstPointLoops)
{
    EditableShape s = knee();
    shapeedit::toggleLoop(s, 1);
    EXPECT_FALSE(s.LI);
    EXPECT_EQ(s.node(0).y0, 0.1f);

    shapeedit::toggleLoop(s, 0);
    EXPECT_TRUE(s.LI);
    EXPECT_EQ(s.node(0).y0, 0.2f) << "the first point takes the last end's value";
    shapeedit::toggleLoop(s, 0);
    EXPECT_FALSE(s.LI);
    EXPECT_EQ(s.node(0).y0, 0.2f) << "switching off keeps the value";
}

TEST(ShapeOperations, AssignNodesCopiesGeometryAndClearsTheEditorMarks)
{
    EditableShape source = knee();
    source.LI = true;
    source.ST = 0.25f;
    source.SP = 2.0f;
    EditableSegment& n = source.node(1);
    seg::startSelected(n) = seg::controlSelected(n) = true;
    seg::draggingStart(n) = true;
    seg::startHighlight(n) = seg::endHighlight(n) = 0.7f;
    seg::previousIndex(n) = 0;
    n.removeMark = true;

    // One segment against the source's two, so the copy has to change the segment count as well as
    // the values.
    EditableShape target = shapeOf({{0, 1, 0.5f, 0.5f, 1, 1}});
    shapeedit::assignNodes(target, source);
    EXPECT_TRUE(sameGeometry(target, source));
    EXPECT_TRUE(target.LI);
    EXPECT_EQ(target.ST, 0.25f);
    EXPECT_EQ(target.SP, 2.0f);
    EditableSegment& c = target.node(1);
    EXPECT_FALSE(seg::startSelected(c) || seg::controlSelected(c) || seg::isDragged(c));
    EXPECT_EQ(seg::startHighlight(c), 0.0f);
    EXPECT_EQ(seg::endHighlight(c), 0.0f);
    EXPECT_FALSE(c.removeMark);
    EXPECT_EQ(seg::previousIndex(c), 0) << "carried words stay";
}

TEST(ShapeOperations, HighlightRangeLightsTheEndsInsideOnly)
{
    EditableShape s = sampled(4, [](float x) { return x; });
    // Lighting every end first shows that highlightRange() also clears the ends outside its range;
    // from a dark shape the zeros below would prove nothing.
    shapeedit::setHighlights(s, 0.5f);
    shapeedit::highlightRange(s, 0.25f, 0.5f, 1.0f);
    // Both limits count as inside, so the points at 0.25 and 0.5 light up. The point at 0.25 is
    // the end of segment 0 and the start of segment 1, and both marks are set.
    const float starts[] = {0, 1, 1, 0};
    const float ends[] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seg::startHighlight(s.node(i)), starts[i]) << i;
        EXPECT_EQ(seg::endHighlight(s.node(i)), ends[i]) << i;
    }
}
} // namespace
