/*
 * Checks the attack and decay stamp in two stages: rebuild() turns the attack and decay shares
 * into a three-segment shape, and writeColumn() writes that shape, scaled to a level, into one
 * column of a target curve. Attack and decay are set before rebuild(), and writeColumn() then
 * works on a finished stamp. Results are mostly read back with valueAt() at the peak, in the rest
 * part and outside the column, so that damage to the neighbouring curve shows as well. The last
 * test covers writeStep() and writeLine(), which write a column without a stamp.
 */
#include "gui/shapeeditor/EnvelopeStamp.h"

#include "engine/shapes/Shape.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

using namespace shapetest;
using shapeedit::valueAt;

namespace
{
EditableShape flatAt(float level)
{
    return shapeOf({{0, level, 0.5f, 0.5f, 1, level}});
}

TEST(EnvelopeStamp, StampShapeFollowsAttackAndDecay)
{
    struct Case
    {
        float attack;
        float decay;
        float peakX;
        float restX;
    };
    // Peak and rest are positions within the stamp: the peak lies at the attack, the rest begins
    // at attack plus decay. 0.8 + 0.8 exceeds 1, so the two share the width equally and the rest
    // begins at 1.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 1.0f}, // the defaults: a zero-width rise, a decay over the whole width
        {0.25f, 0.25f, 0.25f, 0.5f},
        {0.8f, 0.8f, 0.5f, 1.0f}, // both halved
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EnvelopeStamp stamp;
        stamp.attack = c.attack;
        stamp.decay = c.decay;
        stamp.rebuild();
        // Three segments are there even when some of them have no width, as in the 0/0 case.
        ASSERT_EQ(stamp.shape->getNumNodes(), 3);
        const EditableShape expected = shapeOf({{0, 0, 0.5f, 0.5f, c.peakX, 1},
                                                {c.peakX, 1, 0.5f, 0.5f, c.restX, 0},
                                                {c.restX, 0, 0.5f, 0.5f, 1, 0}});
        EXPECT_TRUE(sameGeometry(*stamp.shape, expected, 1e-6f))
            << c.attack << "/" << c.decay << ": " << describe(*stamp.shape);
    }

    // A reused three-segment shape keeps its values; anything else is replaced.
    EnvelopeStamp stamp;
    // Ownership goes into makeShape and comes back with the result, so the pointer passed in must
    // not be used afterwards.
    auto reused = std::make_unique<Shape>();
    reused->appendSegment(ShapeSegment(0, 0.2f, 0.5f, 0.5f, 0.1f, 0.9f));
    reused->appendSegment(ShapeSegment(0.1f, 0.9f, 0.5f, 0.5f, 0.2f, 0.3f));
    reused->appendSegment(ShapeSegment(0.2f, 0.3f, 0.5f, 0.5f, 1, 0.3f));
    const std::unique_ptr<Shape> made = stamp.makeShape(std::move(reused));
    EXPECT_EQ(made->segments[1].y1, 0.3f);
    // The levels survive but the positions do not: this stamp has the default attack 0 and decay
    // 1, so the second segment now ends at 1.0 instead of 0.2.
    EXPECT_EQ(made->segments[1].x1, 1.0f);
    EXPECT_EQ(stamp.makeShape(nullptr)->getNumSegments(), 3);
}

// Attack and decay over a quarter of the column each, peak at `level`.
EnvelopeStamp quarterStamp()
{
    EnvelopeStamp stamp;
    stamp.attack = 0.25f;
    stamp.decay = 0.25f;
    // Needed after setting the two shares; without it the stamp's shape would not match them.
    stamp.rebuild();
    return stamp;
}

TEST(EnvelopeStamp, WriteColumnPlacesTheStampInItsColumn)
{
    const EnvelopeStamp stamp = quarterStamp();
    struct Case
    {
        const char* name;
        int column;
        int columns;
        float left; // the column's edges
        float right;
    };
    // Out-of-range input is limited, not rejected. The column index is held within the column
    // count, and the count itself is held between 2 and 64, so one column is written as the first
    // of two.
    const Case cases[] = {
        {"column 2 of 4", 2, 4, 0.5f, 0.75f},
        {"column -3 is column 0", -3, 4, 0.0f, 0.25f},
        {"column 9 of 4 is the last", 9, 4, 0.75f, 1.0f},
        {"a single column fills half", 0, 1, 0.0f, 0.5f},
        {"at most 64 columns", 0, 100, 0.0f, 1.0f / 64.0f},
    };
    for (const Case& c : cases)
    {
        EditableShape target = flatAt(0.0f);
        stamp.writeColumn(c.column, 0.7f, -1, -1, -1, -1, table(), 1.0f, 0.0f, &target, c.columns);
        const float w = c.right - c.left;
        // The peak sits a quarter into the column and the rest begins halfway: for column 2 of 4
        // that is 0.5625 and 0.625.
        EXPECT_NEAR(valueAt(target, c.left + 0.25f * w, table()), 0.7f, 1e-4f) << c.name;
        EXPECT_NEAR(valueAt(target, c.left + 0.5f * w, table()), 0.0f, 1e-4f) << c.name;
        // For columns that begin at 0 this probe is at -0.01, left of the shape, and must still
        // read 0.
        EXPECT_NEAR(valueAt(target, c.left - 0.01f, table()), 0.0f, 1e-4f) << c.name;
        EXPECT_TRUE(engineValid(target, 8)) << c.name;
    }

    // Without attack and decay the column gets a flat step.
    EnvelopeStamp flat;
    flat.decay = 0.0f;
    // With both shares zero the stamp has no slope to write, so column 1 of 4 is simply held at
    // the level from 0.25 to 0.5.
    flat.rebuild();
    EditableShape target = flatAt(0.2f);
    flat.writeColumn(1, 0.6f, -1, -1, -1, -1, table(), 1.0f, 0.0f, &target, 4);
    for (float x : {0.26f, 0.4f, 0.49f})
        EXPECT_NEAR(valueAt(target, x, table()), 0.6f, 1e-6f) << x;
    EXPECT_NEAR(valueAt(target, 0.6f, table()), 0.2f, 1e-6f);
}

TEST(EnvelopeStamp, RepeatsShareTheColumnAndStepTheLevelUpToOne)
{
    const EnvelopeStamp stamp = quarterStamp();
    EditableShape target = flatAt(0.0f);
    // The fraction of 3.7 is dropped, giving three repeats. Each is 0.3 higher than the one
    // before: 0.5, 0.8, and 1.1 limited to 1.
    stamp.writeColumn(0, 0.5f, -1, -1, -1, -1, table(), 3.7f, 0.3f, &target, 4);
    const float width = 0.25f / 3.0f;
    const float peaks[] = {0.5f, 0.8f, 1.0f};
    for (int j = 0; j < 3; ++j)
    {
        // Each repeat is a whole stamp in a third of the column, so the second one peaks at 1.25 x
        // 0.0833 = 0.104.
        const float x = (static_cast<float>(j) + 0.25f) * width;
        EXPECT_NEAR(valueAt(target, x, table()), peaks[j], 1e-4f) << j;
        EXPECT_NEAR(valueAt(target, (static_cast<float>(j) + 0.75f) * width, table()), 0.0f, 1e-4f)
            << j;
    }
    EXPECT_TRUE(engineValid(target, 16));
}

TEST(EnvelopeStamp, BendOffsetsMoveTheBendsAndNegativeMeansNone)
{
    const EnvelopeStamp stamp = quarterStamp();
    EditableShape bent = flatAt(0.0f);
    // The four numbers are the attack's bend x and y followed by the decay's.
    stamp.writeColumn(0, 1.0f, 0.9f, 0.6f, 0.5f, -0.1f, table(), 1.0f, 0.0f, &bent, 4);
    // In column 0 of 4 the attack covers 0 to 0.0625 and the decay 0.0625 to 0.125, so 0.01 and
    // 0.1 pick one segment of each.
    const int attack = shapeedit::findSegment(bent, 0.01f);
    const int decay = shapeedit::findSegment(bent, 0.1f);
    EXPECT_NEAR(bent.node(attack).cx, 0.9f, 1e-6f);
    EXPECT_NEAR(bent.node(attack).cy, 0.6f, 1e-6f);
    EXPECT_EQ(bent.node(decay).cx, 0.5f) << "a negative coordinate leaves the bend";
    EXPECT_EQ(bent.node(decay).cy, 0.5f);
}

TEST(EnvelopeStamp, PeakOnColumnStartWrapsColumnZeroAroundTheEnds)
{
    EnvelopeStamp stamp = quarterStamp();
    // Read when a column is written, so no rebuild is needed after changing it.
    stamp.peakOnColumnStart = true;
    EditableShape target = flatAt(0.0f);
    stamp.writeColumn(0, 0.6f, -1, -1, -1, -1, table(), 1.0f, 0.0f, &target, 4);
    // The attack rises over the last 1/16 of the curve, the decay falls from x 0.
    EXPECT_NEAR(valueAt(target, 1.0f, table()), 0.6f, 1e-4f);
    // Halfway up the attack, so half of the level 0.6.
    EXPECT_NEAR(valueAt(target, 1.0f - 1.0f / 32.0f, table()), 0.3f, 1e-3f);
    EXPECT_NEAR(valueAt(target, 0.0f, table()), 0.6f, 1e-4f);
    EXPECT_NEAR(valueAt(target, 1.0f / 32.0f, table()), 0.3f, 1e-3f);
    EXPECT_NEAR(valueAt(target, 0.1f, table()), 0.0f, 1e-4f);
    EXPECT_NEAR(valueAt(target, 0.5f, table()), 0.0f, 1e-4f);
    EXPECT_TRUE(engineValid(target, 8));

    // In column 1 the peak sits on the column's left edge.
    EditableShape next = flatAt(0.0f);
    stamp.writeColumn(1, 0.6f, -1, -1, -1, -1, table(), 1.0f, 0.0f, &next, 4);
    EXPECT_NEAR(valueAt(next, 0.25f, table()), 0.6f, 1e-4f);
    // The attack now fits in front of the column, from 0.1875 to 0.25, so nothing wraps and the
    // start of the curve stays at 0.
    EXPECT_NEAR(valueAt(next, 0.0f, table()), 0.0f, 1e-4f);
}

TEST(EnvelopeStamp, WriteStepAndWriteLine)
{
    EditableShape step = flatAt(0.3f);
    shapeedit::writeStep(step, 0.25f, 0.5f, 0.8f, table());
    EXPECT_NEAR(valueAt(step, 0.3f, table()), 0.8f, 1e-6f);
    EXPECT_NEAR(valueAt(step, 0.1f, table()), 0.3f, 1e-6f);
    EXPECT_NEAR(valueAt(step, 0.6f, table()), 0.3f, 1e-6f);
    EXPECT_TRUE(engineValid(step, 5));

    // With breakpoints at both edges the ramp joins the level to the curve on the mouse's side.
    struct Case
    {
        const char* name;
        int segmentsBefore;
        float mouseX;
        float from;
        float to;
    };
    // The column's middle is 0.375, which decides the mouse's side. The curve is y = x, so its
    // values at the column's edges are 0.25 and 0.5. Without a breakpoint at the right edge, both
    // sides give the same ramp from the curve up to the level.
    const Case cases[] = {
        {"left half: to the curve right of the column", 4, 0.3f, 0.9f, 0.5f},
        {"right half: from the curve left of the column", 4, 0.45f, 0.25f, 0.9f},
        // One segment before the write: only the column's start lies on a breakpoint.
        {"single segment, left half", 1, 0.3f, 0.25f, 0.9f},
        {"single segment, right half", 1, 0.45f, 0.25f, 0.9f},
    };
    for (const Case& c : cases)
    {
        EditableShape s = sampled(c.segmentsBefore, [](float x) { return x; });
        shapeedit::writeLine(s, 0.25f, 0.5f, c.mouseX, 0.9f, table());
        const int k = shapeedit::findSegment(s, 0.3f);
        // A negative index means that no segment was found, and node(k) must not be reached with
        // it.
        ASSERT_GE(k, 0) << c.name;
        EXPECT_EQ(s.node(k).x0, 0.25f) << c.name;
        EXPECT_NEAR(s.node(k).y0, c.from, 1e-5f) << c.name;
        EXPECT_NEAR(s.node(k).y1, c.to, 1e-5f) << c.name;
        EXPECT_EQ(s.node(k).x1, 0.5f) << c.name;
        EXPECT_TRUE(engineValid(s, 8)) << c.name;
    }
}
} // namespace
