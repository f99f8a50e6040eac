/*
 * Checks how a library of shapes becomes one current shape, chosen by a morph value from 0 to 1.
 * The tests fill a ShapeGenerator, have it build its tables for neighbouring shapes, write the
 * morph value into the follower output slot and read the result back through getCurrentShape. The
 * library is completed before rebuildMorphTables runs. The generator keeps its last result, so
 * some tests also look at when that is rebuilt and where its segments are stored.
 */
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<Shape> flat(float y)
{
    auto s = std::make_unique<Shape>();
    // Start point, bend, end point. A bend of 0.5, 0.5 is straight, so y0 alone gives the level of
    // the shape.
    s->appendSegment({0.0f, y, 0.5f, 0.5f, 1.0f, y});
    return s;
}

// Library: flat 0, flat 1, flat 0.5.
void threeShapes(ShapeGenerator& g, int mode)
{
    // One test calls this several times on the same generator. Without clearing, six shapes would
    // share the morph range, and the three would no longer sit at 0, 0.5 and 1.
    g.clearLibrary();
    g.appendShape(flat(0.0f));
    g.appendShape(flat(1.0f));
    g.appendShape(flat(0.5f));
    g.data.SG_SHAPE_MORPH_MODE = mode;
    g.rebuildMorphTables();
}

// Reads the start height of the first segment, which for flat shapes is the height of the whole
// blend. at(0) throws on a shape without segments, so such a result fails the test.
float currentY(ShapeGenerator& g, float morph)
{
    g.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = morph;
    bool changed = false;
    return g.getCurrentShape(changed, false).segments.at(0).y0;
}
} // namespace

TEST(ShapeMorph, LinearNearestAndEasedModes)
{
    ShapeGenerator g;
    // Mode 2 blends linearly. With three shapes the morph value is scaled by 2: 0.75 gives 1.5,
    // half way from shape 1 to shape 2, so (1 + 0.5) / 2 = 0.75.
    threeShapes(g, 2);
    EXPECT_FLOAT_EQ(currentY(g, 0.25f), 0.5f); // shapes 0 and 1 at t = 0.5
    EXPECT_FLOAT_EQ(currentY(g, 0.5f), 1.0f);  // exactly shape 1
    EXPECT_FLOAT_EQ(currentY(g, 0.75f), 0.75f);
    EXPECT_FLOAT_EQ(currentY(g, 1.0f), 0.5f);

    // Mode 0 takes the nearest shape: 0.74 scales to 1.48 and gives shape 1, 0.76 scales to 1.52
    // and gives shape 2.
    threeShapes(g, 0);
    EXPECT_EQ(currentY(g, 0.74f), 1.0f);
    EXPECT_EQ(currentY(g, 0.76f), 0.5f);
    EXPECT_EQ(currentY(g, 0.2f), 0.0f);

    // Mode 1 eases the fraction: 0.125 scales to 0.25 of the way from height 0 to height 1, so the
    // height is the eased fraction itself.
    threeShapes(g, 1);
    EXPECT_NEAR(currentY(g, 0.125f), easeMorphFraction(0.25f), 1e-6f);

    // Values from files beyond the ends select the end shapes; NaN the first.
    EXPECT_EQ(currentY(g, 1.5f), 0.5f);
    EXPECT_EQ(currentY(g, -2.0f), 0.0f);
    EXPECT_EQ(currentY(g, NAN), 0.0f);
}

TEST(ShapeMorph, Easing)
{
    EXPECT_NEAR(easeMorphFraction(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(easeMorphFraction(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(easeMorphFraction(1.0f), 1.0f, 1e-6f);
    // The easing is symmetric about the middle, so the values at 0.25 and 0.75 add up to 1.
    EXPECT_NEAR(easeMorphFraction(0.25f), 0.1039f, 1e-4f);
    EXPECT_NEAR(easeMorphFraction(0.75f), 0.8961f, 1e-4f);
}

TEST(ShapeMorph, PairOfALineAndATwoSegmentShape)
{
    Shape lineShape;
    lineShape.appendSegment({0.0f, 0.0f, 0.3f, 0.6f, 1.0f, 1.0f});
    Shape two;
    two.appendSegment({0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f});
    two.appendSegment({0.5f, 0.5f, 0.2f, 0.9f, 1.0f, 1.0f});
    // The result is the first shape brought to the second one's segment count. The extra segment
    // becomes a point at the start, and the line keeps its bend of 0.3, 0.6.
    auto r = buildMorphTable(lineShape, two);
    ASSERT_EQ(r->getNumSegments(), 2);
    EXPECT_EQ(r->segments[0], ShapeSegment(0, 0, 0.5f, 0.5f, 0, 0));
    EXPECT_EQ(r->segments[1], ShapeSegment(0, 0, 0.3f, 0.6f, 1, 1));

    ShapeGenerator g;
    g.clearLibrary();
    g.appendShape(std::make_unique<Shape>(two));
    g.appendShape(std::make_unique<Shape>(lineShape));
    g.rebuildMorphTables();
    // Two shapes make one pair. The shape with more segments now comes first and stays as it is;
    // the line on the other side is padded to two.
    ASSERT_EQ(g.morphFrom.size(), 1u);
    EXPECT_EQ(g.morphFrom[0]->getNumSegments(), 2);
    EXPECT_EQ(g.morphTo[0]->getNumSegments(), 2);
    EXPECT_TRUE(g.morphFrom[0]->sameCurve(two));
}

TEST(ShapeMorph, SpreadsOverSkippedBreakpoints)
{
    // Four segments of a against five of b, with only the ends in common: every breakpoint
    // of a is used once, in order.
    Shape a;
    for (int i = 0; i < 4; ++i)
        a.appendSegment(
            {i * 0.25f, (i % 2) * 1.0f, 0.5f, 0.5f, (i + 1) * 0.25f, ((i + 1) % 2) * 1.0f});
    Shape b;
    for (int i = 0; i < 5; ++i)
        b.appendSegment({i * 0.2f, 0.3f, 0.5f, 0.5f, (i + 1) * 0.2f, 0.3f});
    auto r = buildMorphTable(a, b);
    ASSERT_EQ(r->getNumSegments(), 5);
    EXPECT_EQ(r->segments.front().x0, 0.0f);
    EXPECT_EQ(r->segments.back().x1, 1.0f);
    float lastX = 0.0f;
    // Counts the segments that have a width. Four segments spread over five leave one that is just
    // a point.
    int points = 0;
    for (const ShapeSegment& s : r->segments)
    {
        EXPECT_EQ(s.x0, lastX);
        EXPECT_GE(s.x1, s.x0);
        lastX = s.x1;
        if (s.x1 > s.x0)
            ++points;
    }
    EXPECT_EQ(points, 4);
}

TEST(ShapeMorph, EqualCountsBlendSegmentBySegment)
{
    ShapeGenerator g;
    g.clearLibrary();
    auto a = std::make_unique<Shape>();
    a->appendSegment({0.0f, 0.0f, 0.5f, 0.5f, 0.4f, 0.2f});
    a->appendSegment({0.4f, 0.2f, 0.5f, 0.5f, 1.0f, 1.0f});
    a->ST = 0.2f;
    auto b = std::make_unique<Shape>();
    b->appendSegment({0.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.8f});
    b->appendSegment({0.6f, 0.8f, 0.5f, 0.5f, 1.0f, 0.0f});
    b->ST = 0.4f;
    g.appendShape(std::move(a));
    g.appendShape(std::move(b));
    g.rebuildMorphTables();
    // Segments pair up by index: the breakpoints 0.4 and 0.6 meet at 0.5, the start heights 0 and
    // 1 at 0.5, and ST 0.2 and 0.4 at 0.3.
    auto m = g.buildMorphedShape(0, 1, 0.5f, 2);
    ASSERT_EQ(m->getNumSegments(), 2);
    EXPECT_FLOAT_EQ(m->segments[0].x1, 0.5f);
    EXPECT_FLOAT_EQ(m->segments[0].y0, 0.5f);
    EXPECT_FLOAT_EQ(m->segments[1].y1, 0.5f);
    EXPECT_FLOAT_EQ(m->ST, 0.3f);
    EXPECT_FALSE(m->LI);

    // Out-of-range pairs (an editor preview against a stale library) give a default line.
    auto none = g.buildMorphedShape(3, 9, 0.5f, 2);
    EXPECT_EQ(none->getNumSegments(), 1);
}

TEST(ShapeMorph, CurrentShapeCache)
{
    ShapeGenerator g;
    threeShapes(g, 2);
    g.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = 0.3f;
    bool changed = false;
    Shape* first = &g.getCurrentShape(changed, false);
    // A build sets this word to 1, so a 0 that survives the next call proves that the cached shape
    // came back untouched.
    first->spare[Shape::kFreshnessWord] = 0.0f; // a consumer took it
    Shape* second = &g.getCurrentShape(changed, false);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(changed);
    EXPECT_EQ(second->spare[Shape::kFreshnessWord], 0.0f); // not rebuilt
    // The second argument makes the call report a change although the morph value has not moved.
    g.getCurrentShape(changed, true);
    EXPECT_TRUE(changed);

    // A shape followed by a master reports its rebuilds.
    changed = false;
    g.data.SG_IS_CONNECTED_TO_MASTER = true;
    g.data.SG_GUI_SHOWS_AS = 5;
    g.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = 0.6f;
    const Shape& rebuilt = g.getCurrentShape(changed, false);
    EXPECT_TRUE(changed);
    EXPECT_EQ(rebuilt.spare[Shape::kFreshnessWord], 1.0f);
    // The cache records the morph value and library size it was built for.
    EXPECT_EQ(g.cachedMorphValue, 0.6f);
    EXPECT_EQ(g.cachedLibrarySize, 3);
}

TEST(ShapeMorph, RebuildsReuseTheCurrentShapesStorage)
{
    // The engine asks for the current shape on the audio thread: a rebuild must not allocate.
    ShapeGenerator g;
    g.clearLibrary();
    g.appendShape(flat(0.0f));
    auto wide = std::make_unique<Shape>();
    for (int i = 0; i < 40; ++i)
        wide->appendSegment({i / 40.0f, 0.5f, 0.5f, 0.5f, (i + 1) / 40.0f, 0.5f});
    g.appendShape(std::move(wide));
    g.data.SG_SHAPE_MORPH_MODE = 1;
    g.rebuildMorphTables();
    bool changed = false;
    // The address taken here must still hold for the 40-segment blends below, so room for the
    // widest shape has to exist by now.
    const ShapeSegment* storage = g.getCurrentShape(changed, false).segments.data();
    for (float m : {0.1f, 0.7f, 1.0f, 0.0f, 0.55f})
    {
        g.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = m;
        const Shape& s = g.getCurrentShape(changed, false);
        EXPECT_EQ(s.segments.data(), storage) << m;
        // At 0 the flat shape comes back with its one segment; a blend has the 40 of the wider
        // shape.
        EXPECT_EQ(s.getNumSegments(), m == 0.0f ? 1 : 40) << m;
    }
}

TEST(ShapeMorph, EmptyShapeInTheLibrary)
{
    CurveTable table;
    ShapeGenerator g;
    g.clearLibrary();
    g.appendShape(flat(0.0f));
    g.appendShape(std::make_unique<Shape>());
    g.appendShape(flat(1.0f));
    g.data.SG_SHAPE_MORPH_MODE = 2;
    g.rebuildMorphTables();
    // 0.5 lands on the empty shape itself, 0 and 1 on its neighbours, and the rest on blends with
    // it.
    for (float m : {0.0f, 0.1f, 0.25f, 0.5f, 0.6f, 0.9f, 1.0f})
    {
        g.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = m;
        bool changed = false;
        Shape& s = g.getCurrentShape(changed, false);
        const float v = s.valueAt(0.5f, table);
        EXPECT_GE(v, 0.0f) << m;
        EXPECT_LE(v, 1.0f) << m;
    }
    g.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = 0.25f; // half way to the empty shape, which reads 0.5
    bool changed = false;
    EXPECT_NEAR(g.getCurrentShape(changed, false).valueAt(0.5f, table), 0.25f, 1e-6f);
}
