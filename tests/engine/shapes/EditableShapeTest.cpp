/*
 * Checks how editable curve nodes and the shapes built from them behave under editing, and how
 * they convert to and from the plain Shape. Nodes are built from a start point, a control point
 * and an end point, then handed to a shape, which is edited and read back through its public
 * fields. The control point is relative to the node's own box, so 0.5, 0.5 lies on the straight
 * line between the ends and absolute positions have to be worked out as start + delta * control.
 * Each test builds its own objects, so the tests share no state and can run in any order.
 */
#include "engine/shapes/EditableShape.h"
#include "engine/shapes/Shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Passes ownership of the new node to the caller; appendNode then takes it over. The arguments run
// start, control, end, with cx and cy as fractions of the box, not as absolute positions.
std::unique_ptr<EditableSegment> node(float x0, float y0, float cx, float cy, float x1, float y1)
{
    return std::make_unique<EditableSegment>(x0, y0, cx, cy, x1, y1);
}

// Straight 0..0.5 rising to 0.5, then straight to (1, 0).
EditableShape tent()
{
    EditableShape s;
    s.appendNode(node(0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f));
    s.appendNode(node(0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f));
    return s;
}
} // namespace

TEST(EditableSegment, ConstructionClampsAndNormalises)
{
    EditableSegment s(-0.2f, 0.5f, 0.5f, 0.5f, 1.3f, 0.5f);
    EXPECT_EQ(s.x0, 0.0f);
    EXPECT_EQ(s.x1, 1.0f);
    // dx comes from the clamped ends: 1.0 - 0.0, not 1.3 + 0.2.
    EXPECT_EQ(s.dx, 1.0f);
    EXPECT_FALSE(s.valid); // flat

    EditableSegment r;
    // The x values arrive in falling order and are swapped, while y0 and y1 keep their places, so
    // the node still rises from 0.1 to 0.9.
    r.initFull(0.8f, 0.1f, 0.5f, 0.5f, 0.2f, 0.9f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(r.x0, 0.2f);
    EXPECT_FLOAT_EQ(r.x1, 0.8f);
    EXPECT_FLOAT_EQ(r.y0, 0.1f);
    EXPECT_FLOAT_EQ(r.y1, 0.9f);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.editorInts[0], -1);
    EXPECT_EQ(r.editorFloats[0], 1.0f);
}

TEST(EditableSegment, SnapToGrid)
{
    struct Case
    {
        float value, min, max;
        int n;
        float expected;
    };
    const Case cases[] = {
        {0.3f, 0.0f, 1.0f, 4, 0.25f}, {0.4f, 0.0f, 1.0f, 4, 0.5f},   {0.1f, 0.3f, 1.0f, 4, 0.5f},
        {0.9f, 0.0f, 0.6f, 4, 0.5f},  {0.37f, 0.0f, 1.0f, 1, 0.37f}, {0.37f, 0.0f, 1.0f, 0, 0.37f},
        {1.0f, 0.0f, 1.0f, 16, 1.0f},
        // No line between the bounds: the bound nearest to the value's line.
        {0.06f, 0.05f, 0.2f, 4, 0.05f}, {0.18f, 0.05f, 0.2f, 4, 0.2f},
    };
    for (const Case& c : cases)
    {
        float v = c.value;
        snapToGrid(v, c.min, c.max, c.n);
        EXPECT_FLOAT_EQ(v, c.expected) << c.value << " n " << c.n;
    }
}

TEST(EditableSegment, Moves)
{
    EditableSegment s(0.1f, 0.2f, 0.5f, 0.5f, 0.9f, 0.8f);
    // A NaN coordinate leaves its own axis unchanged while the other one still moves.
    s.moveStart(NAN, 0.4f);
    EXPECT_FLOAT_EQ(s.x0, 0.1f);
    EXPECT_FLOAT_EQ(s.y0, 0.4f);
    s.moveEndSnapped(0.62f, 1.7f, 0.0f, 1.0f, 0.0f, 1.0f, 4, 8);
    EXPECT_FLOAT_EQ(s.x1, 0.5f);
    EXPECT_FLOAT_EQ(s.y1, 1.0f);
    EXPECT_FLOAT_EQ(s.dy, 0.6f);
    // Moving the end left of the start swaps the x values only.
    s.moveEnd(0.05f, 0.9f);
    EXPECT_FLOAT_EQ(s.x0, 0.05f);
    EXPECT_FLOAT_EQ(s.x1, 0.1f);
    EXPECT_FLOAT_EQ(s.y0, 0.4f);
    EXPECT_FLOAT_EQ(s.y1, 0.9f);
}

TEST(EditableSegment, CopyRotatedAndSelection)
{
    EditableSegment s(0.1f, 0.2f, 0.3f, 0.7f, 0.9f, 0.8f);
    s.selectFlags[1] = true;
    s.selectLevels[1] = 0.5f;
    s.removeMark = true;
    s.flashLevel2 = 0.25f;
    EditableSegment r;
    // The rotation is a quarter turn, (x, y) to (y, 1 - x): the start (0.1, 0.2) becomes (0.2,
    // 0.9). In relative terms the control point just swaps its two coordinates. Without the
    // selection argument the select flags stay clear, yet flashLevel2 is still copied.
    r.copyFrom(s, true, false);
    EXPECT_FLOAT_EQ(r.x0, 0.2f);
    EXPECT_FLOAT_EQ(r.y0, 0.9f);
    EXPECT_FLOAT_EQ(r.x1, 0.8f);
    EXPECT_FLOAT_EQ(r.y1, 0.1f);
    EXPECT_FLOAT_EQ(r.cx, 0.7f);
    EXPECT_FLOAT_EQ(r.cy, 0.3f);
    EXPECT_FALSE(r.removeMark);
    EXPECT_FALSE(r.selectFlags[1]);
    EXPECT_EQ(r.flashLevel2, 0.25f);
    EditableSegment k;
    k.copyFrom(s, false, true);
    EXPECT_TRUE(k.selectFlags[1]);
    EXPECT_EQ(k.selectLevels[1], 0.5f);
}

TEST(EditableShape, MergeKeepsTheLongerBend)
{
    EditableShape s;
    s.appendNode(node(0.0f, 0.0f, 0.2f, 0.8f, 0.1f, 0.1f));
    s.appendNode(node(0.1f, 0.1f, 0.9f, 0.1f, 1.0f, 1.0f));
    s.node(1).selectFlags[0] = true;
    // mergeAt(i) joins node i to the one before it, so index 0 has no partner and index 2 is past
    // the end. Both calls must return false and leave the shape alone.
    EXPECT_FALSE(s.mergeAt(0));
    EXPECT_FALSE(s.mergeAt(2));
    EXPECT_EQ(s.getNumNodes(), 2);

    // The right node is longer: its absolute control point (0.91, 0.19) stays where it was.
    EXPECT_TRUE(s.mergeAt(1));
    ASSERT_EQ(s.getNumNodes(), 1);
    const EditableSegment& m = s.node(0);
    EXPECT_FLOAT_EQ(m.x1, 1.0f);
    EXPECT_FLOAT_EQ(m.y1, 1.0f);
    // The merged box is larger than the right node's, so the relative control point has to be
    // recomputed to keep the absolute one: 0.1 + 0.9 * 0.9 = 0.91 and 0.1 + 0.9 * 0.1 = 0.19.
    EXPECT_NEAR(m.x0 + m.dx * m.cx, 0.91f, 1e-6f);
    EXPECT_NEAR(m.y0 + m.dy * m.cy, 0.19f, 1e-6f);
}

TEST(EditableShape, SplitNode)
{
    EditableShape s;
    s.appendNode(node(0.2f, 0.2f, 0.5f, 0.5f, 0.8f, 0.8f));
    s.splitNode(0, 0.9f, 0.5f, true); // outside the node
    EXPECT_EQ(s.getNumNodes(), 1);

    s.splitNode(0, 0.5f, 0.5f, true);
    ASSERT_EQ(s.getNumNodes(), 2);
    EXPECT_FLOAT_EQ(s.node(0).x1, 0.5f);
    EXPECT_FLOAT_EQ(s.node(1).x0, 0.5f);
    EXPECT_FLOAT_EQ(s.node(1).x1, 0.8f);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(s.node(i).cx, 0.5f);
        EXPECT_EQ(s.node(i).cy, 0.5f);
    }
    // Only the new right half is flashed; the left half keeps its level of 0.
    EXPECT_EQ(s.node(1).flashLevel1, 1.0f);
    EXPECT_EQ(s.node(0).flashLevel1, 0.0f);

    // A bent node split at a point of its curve: two halves meeting there, bends in range.
    EditableShape b;
    b.appendNode(node(0.0f, 0.0f, 0.1f, 0.9f, 1.0f, 1.0f));
    b.splitNode(0, 0.2f, 0.8f, false);
    ASSERT_EQ(b.getNumNodes(), 2);
    EXPECT_FLOAT_EQ(b.node(0).x1, 0.2f);
    EXPECT_FLOAT_EQ(b.node(0).y1, 0.8f);
    EXPECT_FLOAT_EQ(b.node(1).x0, 0.2f);
    EXPECT_FLOAT_EQ(b.node(1).y0, 0.8f);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_GE(b.node(i).cx, 0.0f);
        EXPECT_LE(b.node(i).cx, 1.0f);
        EXPECT_GE(b.node(i).cy, 0.0f);
        EXPECT_LE(b.node(i).cy, 1.0f);
    }
    EXPECT_NE(b.node(0).cx, 0.5f); // the bend was derived, not straightened
}

TEST(EditableShape, MirrorAndRange)
{
    EditableShape s = tent();
    s.node(0).cx = 0.2f;
    s.node(0).cy = 0.9f;
    s.ST = 0.3f;
    s.selectedIndex = 1;
    EditableShape m;
    // Mirroring turns x into 1 - x and reverses the node order, so the bent node 0 is checked as
    // node 1. Its start and end trade places, so the control fractions are measured from the other
    // end: 0.2 becomes 0.8 and 0.9 becomes 0.1.
    m.initMirrored(s);
    ASSERT_EQ(m.getNumNodes(), 2);
    EXPECT_FLOAT_EQ(m.node(1).x0, 0.5f);
    EXPECT_FLOAT_EQ(m.node(1).x1, 1.0f);
    EXPECT_FLOAT_EQ(m.node(1).y0, 0.5f);
    EXPECT_FLOAT_EQ(m.node(1).y1, 0.0f);
    EXPECT_FLOAT_EQ(m.node(1).cx, 0.8f);
    EXPECT_FLOAT_EQ(m.node(1).cy, 0.1f);
    EXPECT_EQ(m.ST, 0.3f);
    EXPECT_EQ(m.selectedIndex, 1);

    bool inRange = true;
    EditableShape whole;
    // An empty range copies the whole shape but reports false, so the flag alone does not tell
    // whether nodes were copied; compare the last case below.
    whole.initFromRange(s, 0.6f, 0.6f, inRange);
    EXPECT_FALSE(inRange);
    EXPECT_EQ(whole.getNumNodes(), 2);

    EditableShape half;
    // Only the node from 0.5 to 1.0 is taken. Its x values are stretched to 0..1, while its y
    // values stay as they were.
    half.initFromRange(s, 0.5f, 1.0f, inRange);
    EXPECT_TRUE(inRange);
    ASSERT_EQ(half.getNumNodes(), 1);
    EXPECT_FLOAT_EQ(half.node(0).x0, 0.0f);
    EXPECT_FLOAT_EQ(half.node(0).x1, 1.0f);
    EXPECT_FLOAT_EQ(half.node(0).y0, 0.5f);

    EditableShape none;
    // Neither node fits wholly inside 0.2..0.7: the first starts too early and the second ends too
    // late. Nodes are not cut to fit, so the result is empty.
    none.initFromRange(s, 0.2f, 0.7f, inRange);
    EXPECT_FALSE(inRange);
    EXPECT_EQ(none.getNumNodes(), 0);
}

TEST(EditableShape, InsertShape)
{
    EditableShape target;
    target.appendNode(node(0.0f, 0.1f, 0.5f, 0.5f, 0.2f, 0.1f));
    target.appendNode(node(0.2f, 0.1f, 0.5f, 0.5f, 0.6f, 0.3f)); // straddles 0.25: dropped
    target.appendNode(node(0.6f, 0.3f, 0.5f, 0.5f, 1.0f, 0.9f)); // straddles 0.75: dropped
    EditableShape source;
    source.appendNode(node(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f));

    EditableShape same(target);
    // A range of no width changes nothing. The copy keeps target intact for the next insertion.
    same.insertShape(source, 0.4f, 0.4f, false);
    EXPECT_EQ(same.getNumNodes(), 3);

    // Reversed range: the source mirrored (falling) into [0.25, 0.75], bridged on both sides.
    target.insertShape(source, 0.75f, 0.25f, true);
    // The three nodes are the surviving left one, the bridge and the paste. No node survives to
    // the right of 0.75, so nothing follows the paste.
    ASSERT_EQ(target.getNumNodes(), 3);
    const EditableSegment& left = target.node(0);
    const EditableSegment& bridge = target.node(1);
    const EditableSegment& pasted = target.node(2);
    EXPECT_FLOAT_EQ(left.x1, 0.2f);
    EXPECT_FLOAT_EQ(bridge.x0, 0.2f);
    EXPECT_FLOAT_EQ(bridge.y0, 0.1f);
    EXPECT_FLOAT_EQ(bridge.x1, 0.25f);
    EXPECT_FLOAT_EQ(bridge.y1, 1.0f);
    EXPECT_FLOAT_EQ(pasted.x0, 0.25f);
    EXPECT_FLOAT_EQ(pasted.y0, 1.0f);
    EXPECT_FLOAT_EQ(pasted.x1, 0.75f);
    EXPECT_FLOAT_EQ(pasted.y1, 0.0f);
    EXPECT_EQ(pasted.flashLevel1, 1.0f);

    // With a right part: the bridge from the paste to it.
    EditableShape t2 = tent();
    // The tent's first node reaches past 0.25 and is dropped, which leaves a gap up to 0.5. The
    // bridge fills it from the paste's end (0.25, 1) to the kept node's start (0.5, 0.5), and
    // unlike the paste it does not flash.
    t2.insertShape(source, 0.0f, 0.25f, false);
    ASSERT_EQ(t2.getNumNodes(), 3);
    EXPECT_FLOAT_EQ(t2.node(1).x0, 0.25f);
    EXPECT_FLOAT_EQ(t2.node(1).y0, 1.0f);
    EXPECT_FLOAT_EQ(t2.node(1).x1, 0.5f);
    EXPECT_FLOAT_EQ(t2.node(1).y1, 0.5f);
    EXPECT_EQ(t2.node(1).flashLevel1, 0.0f);
}

TEST(EditableShape, ValueRangeAndRescale)
{
    EditableShape s;
    s.appendNode(node(0.0f, 0.2f, 0.3f, 0.6f, 0.5f, 0.6f));
    s.appendNode(node(0.5f, 0.6f, 0.5f, 0.5f, 1.0f, 0.4f));
    float lo = 0, hi = 0;
    s.getValueRange(lo, hi);
    EXPECT_FLOAT_EQ(lo, 0.2f);
    EXPECT_FLOAT_EQ(hi, 0.6f);
    // Values map as (y - 0.2) / 0.4, so the last end at 0.4 lands on 0.5.
    s.rescaleValues(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.node(0).y0, 0.0f);
    EXPECT_FLOAT_EQ(s.node(0).y1, 1.0f);
    EXPECT_NEAR(s.node(1).y1, 0.5f, 1e-6f);
    EXPECT_EQ(s.node(0).cx, 0.3f); // bends are relative

    EditableShape full = tent();
    full.node(1).y1 = 1.0f; // now spans 0..1 at its ends
    // A shape that already spans 0..1 is left alone, even when a narrower target is asked for.
    full.rescaleValues(0.25f, 0.5f);
    EXPECT_EQ(full.node(0).y0, 0.0f);
    EXPECT_EQ(full.node(1).y1, 1.0f);

    EditableShape empty;
    // Without nodes the range is 0..1; lo and hi still hold 0.2 and 0.6 here, so both must be
    // written.
    empty.getValueRange(lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

TEST(EditableShape, ConversionsWithShape)
{
    Shape shape;
    shape.appendSegment({0.0f, -0.5f, 0.2f, 0.7f, 0.5f, 0.4f});
    shape.appendSegment({0.5f, 0.4f, 0.5f, 0.5f, 1.0f, 1.0f});
    shape.ST = 0.1f;
    shape.SP = 3.0f;
    shape.LI = true;
    EditableShape e;
    e.appendNode(node(0.3f, 0.3f, 0.5f, 0.5f, 0.4f, 0.4f));
    // The node already in e is replaced, not added to: two nodes result, not three.
    shape.toEditable(e);
    ASSERT_EQ(e.getNumNodes(), 2);
    EXPECT_EQ(e.node(0).y0, 0.0f); // clamped on the way in
    EXPECT_EQ(e.SP, 3.0f);
    EXPECT_TRUE(e.LI);

    e.node(1).x1 = 1.5f; // written directly: no clamping on the way back
    Shape back(e);
    EXPECT_EQ(back.getNumSegments(), 2);
    EXPECT_EQ(back.segments[1].x1, 1.5f);
    EXPECT_EQ(back.segments[0].cx, 0.2f);
    EXPECT_EQ(back.ST, 0.1f);

    Shape existing;
    existing.spare[2] = 4.0f;
    // Segments and settings such as LI are taken over, but spare is no part of the conversion and
    // keeps its value.
    existing.assignEditable(e);
    EXPECT_EQ(existing.getNumSegments(), 2);
    EXPECT_EQ(existing.spare[2], 4.0f);
    EXPECT_TRUE(existing.LI);

    EditableShape copy(e);
    EXPECT_EQ(copy.getNumNodes(), 2);
    EXPECT_EQ(copy.node(0).cy, 0.7f);
}
