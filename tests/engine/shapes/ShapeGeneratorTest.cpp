/*
 * Checks ShapeGenerator on its own, with no engine running: its defaults, how it classifies its
 * shape, host sync, placement in the editor, copying and library edits. Two helpers build
 * libraries of a single one-segment shape, so that a result can be traced to a few numbers. The
 * generator caches its static kind in data.staticKind, and the tests put that back to -1 before
 * they ask again after a change.
 */
#include "engine/shapes/ShapeGenerator.h"
#include "engine/shapes/EditableShape.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<Shape> line(float y0, float y1, float cx = 0.5f, float cy = 0.5f, float x0 = 0.0f,
                            float x1 = 1.0f)
{
    auto s = std::make_unique<Shape>();
    // The order is start point, bend, end point: x0, y0, cx, cy, x1, y1. The parameters above are
    // ordered differently, with both y values first and the x range last.
    s->appendSegment({x0, y0, cx, cy, x1, y1});
    return s;
}

void setOnlyShape(ShapeGenerator& g, std::unique_ptr<Shape> s)
{
    g.clearLibrary();
    g.appendShape(std::move(s));
    // isStatic returns its cached kind until this is -1, so without the reset a test would get the
    // answer for the previous shape.
    g.data.staticKind = -1;
}
} // namespace

TEST(ShapeGenerator, NewGeneratorDefaults)
{
    ShapeGenerator g;
    ASSERT_EQ(g.getLibrarySize(), 1);
    const ShapeSegment& s = g.library[0]->segments.at(0);
    EXPECT_EQ(s, ShapeSegment(0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(g.data.SG_MODE, 1);
    EXPECT_EQ(g.data.SG_SHAPE_MORPH_MODE, 1);
    EXPECT_EQ(g.data.SG_GRID_X, 16);
    EXPECT_EQ(g.data.SG_GRID_Y, 16);
    EXPECT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_RATE], 0.81f);
    EXPECT_EQ(g.data.SGC_GUI_FOLLOW_OUT[SGC_RATE], 0.81f);
    EXPECT_EQ(g.data.SGC_P[SGC_MORPH], -1);
    // One cycle per second at 44100 Hz, the step in place before any sync rate has been computed.
    EXPECT_DOUBLE_EQ(g.data.phaseStep, 1.0 / 44100.0);
    EXPECT_EQ(g.data.SG_VPG[VEXO_VPG_PRESET], -1);
    EXPECT_EQ(g.data.SG_MASTER_GUI_X, -1.0f);
    EXPECT_EQ(g.data.morphMenuIndex, -2);
    EXPECT_EQ(g.data.staticKind, -1);
    EXPECT_TRUE(g.data.labelVisible);
    EXPECT_STREQ(kShapeGeneratorControlLabels[SGC_MIXER], "Mixer");

    ASSERT_NE(g.currentShape, nullptr);
    EXPECT_EQ(g.currentShape->spare[Shape::kFreshnessWord], 1.0f);
    EXPECT_FALSE(g.shapeDirty);
    EXPECT_EQ(g.cachedLibrarySize, 1);
    EXPECT_EQ(g.pendingShape, nullptr);
}

TEST(ShapeGenerator, IsStaticAndIsNeutral)
{
    ShapeGenerator g;
    g.data.SG_MODE = 0;
    // Equal bend coordinates, here 0.3 and 0.3, still count as a straight line, so the falling
    // line gives kind 2. With 0.3 and 0.4 the line is curved and the kind is 0.
    setOnlyShape(g, line(1.0f, 0.0f, 0.3f, 0.3f));
    EXPECT_EQ(g.isStatic(), 2);
    setOnlyShape(g, line(1.0f, 0.0f, 0.3f, 0.4f));
    EXPECT_EQ(g.isStatic(), 0);

    struct Case
    {
        float y0, y1;
        int kind;
    };
    // Kind 1 is the full rise and 3 the rise to one half, while 4, 5 and 6 are the constants 0, 1
    // and 0.5. A line from 0.2 to 0.7 fits none of these and gives 0.
    for (const Case& c : {Case{0, 1, 1}, Case{0, 0.5f, 3}, Case{0, 0, 4}, Case{1, 1, 5},
                          Case{0.5f, 0.5f, 6}, Case{0.2f, 0.7f, 0}})
    {
        setOnlyShape(g, line(c.y0, c.y1));
        EXPECT_EQ(g.isStatic(), c.kind) << c.y0 << "-" << c.y1;
    }

    // A segment that stops short of x = 1 is not trivial: past its end the shape reads 0.5.
    setOnlyShape(g, line(0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.5f));
    EXPECT_EQ(g.isStatic(), 0);

    // Cached: later changes do not show until the cache is cleared.
    setOnlyShape(g, line(0.0f, 1.0f));
    EXPECT_EQ(g.isStatic(), 1);
    g.data.SG_MODE = 1;
    EXPECT_EQ(g.isStatic(), 1);
    g.data.staticKind = -1;
    EXPECT_EQ(g.isStatic(), 0);
    // With ID_LV at -1 the rising line is classified again although SG_MODE is still 1, the mode
    // that gave kind 0 just above.
    g.data.ID_LV = -1;
    g.data.staticKind = -1;
    EXPECT_EQ(g.isStatic(), 1);
    EXPECT_TRUE(g.isNeutral());

    ShapeGenerator n;
    n.data.SG_MODE = 0;
    setOnlyShape(n, line(0.0f, 1.0f, 0.5f, 0.5f, 0.3f, 0.6f));
    EXPECT_TRUE(n.isNeutral()); // x0 and x1 are not examined
    // isNeutral is stricter about the bend than isStatic: 0.4 and 0.4 is refused here, though
    // equal coordinates pass as straight there.
    setOnlyShape(n, line(0.0f, 1.0f, 0.4f, 0.4f));
    EXPECT_FALSE(n.isNeutral());
    setOnlyShape(n, line(0.0f, 1.0f));
    n.data.SGC_GUI_CURRENT_IN[SGC_INERTIA] = 0.1f;
    EXPECT_FALSE(n.isNeutral());
}

TEST(ShapeGenerator, UpdateSyncRate)
{
    ShapeGenerator g;
    juce::AudioPlayHead::CurrentPositionInfo pos;
    pos.bpm = 120.0;
    pos.timeSigNumerator = 4;
    pos.ppqPosition = 2.0;

    // With SG_SYNC at 0 the host tempo is not taken over: the bar stays at 4 seconds, where 120
    // BPM in four would give 2.
    g.data.SG_SYNC = 0;
    g.updateSyncRate(0.5f, pos, 48000.0);
    EXPECT_DOUBLE_EQ(g.data.SG_SYNC_BAR_IN_SECOND, 4.0);

    g.data.SG_SYNC = 2;
    g.updateSyncRate(0.5f, pos, 48000.0);
    EXPECT_DOUBLE_EQ(g.data.SG_SYNC_BAR_IN_SECOND, 2.0);
    // Four beats at 120 BPM last 2 seconds, which is 96000 samples at 48 kHz. A rate of 0.5 runs
    // four cycles in that bar, hence 4 / 96000. Beat 2 is half a bar, so the phase is 0.5 * 4 = 2.
    EXPECT_DOUBLE_EQ(g.data.phaseStep, 4.0 / 96000.0);
    EXPECT_DOUBLE_EQ(g.data.phase, 2.0);
    EXPECT_DOUBLE_EQ(g.data.basePhase, 2.0);

    pos.bpm = 1.0;
    g.updateSyncRate(0.5f, pos, 48000.0);
    // At 1 BPM a bar of four beats would last 240 seconds. The result is held at 48 seconds, the
    // length such a bar has at 5 BPM.
    EXPECT_DOUBLE_EQ(g.data.SG_SYNC_BAR_IN_SECOND, 48.0);

    pos.timeSigNumerator = 0; // a host without a time signature must not divide by zero
    g.updateSyncRate(0.0f, pos, 48000.0);
    EXPECT_TRUE(std::isfinite(g.data.phaseStep));

    // Sync 3 sets the phase to 0 and does not derive it from the host position, which is still at
    // beat 2.
    g.data.SG_SYNC = 3;
    g.updateSyncRate(0.5f, pos, 48000.0);
    EXPECT_EQ(g.data.phase, 0.0);
    EXPECT_DOUBLE_EQ(g.data.SG_SYNC_BAR_IN_SECOND, 48.0);

    // Indexed by SG_SYNC from 0 to 10. The values 1 to 4 map to kinds 0 to 3, 0 and 5 to 9 give 7,
    // and 10 gives 0, as does the negative value tested after the loop.
    const int kinds[] = {7, 0, 1, 2, 3, 7, 7, 7, 7, 7, 0};
    for (int sync = 0; sync <= 10; ++sync)
    {
        g.data.SG_SYNC = sync;
        EXPECT_EQ(g.getSyncKind(), kinds[sync]) << sync;
    }
    g.data.SG_SYNC = -1;
    EXPECT_EQ(g.getSyncKind(), 0);
}

TEST(ShapeGenerator, PlaceRelativeTo)
{
    ShapeGenerator other;
    other.data.SG_GUI_X = 0.2f;
    other.data.SG_GUI_Y = 0.3f;
    other.data.SG_GUI_W = 0.1f;
    other.data.SG_GUI_H = 0.5f;
    ShapeGenerator g;
    // The last argument divides the other generator's height to give the new width: 0.5 / 2 =
    // 0.25. The position is then 0.2 + 0.1 + 2 * 0.25 = 0.8.
    g.placeRelativeTo(other, 5, 2.0f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_W, 0.25f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_X, 0.8f); // the other's end + two new widths
    EXPECT_FLOAT_EQ(g.data.SG_GUI_Y, 0.3f);
    // Placement 3 starts right at the other's end, 0.2 + 0.1 = 0.3.
    g.placeRelativeTo(other, 3, 2.0f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_X, 0.3f);
    // Placement 0 goes to the left by one new width: 0.5 / 4 = 0.125 and 0.2 - 0.125 = 0.075.
    g.placeRelativeTo(other, 0, 4.0f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_X, 0.075f);
    g.placeRelativeTo(other, 1, 2.0f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_X, 0.0f); // clamped at the left edge
    // An unknown placement takes over the other's position and width, and the ratio of 2 has no
    // effect.
    g.placeRelativeTo(other, 42, 2.0f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_X, 0.2f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_W, 0.1f);
}

TEST(ShapeGenerator, CopyIsDeepAndComputesFromTheCopiedLibrary)
{
    ShapeGenerator g;
    g.replaceShape(line(0.2f, 0.9f, 0.1f, 0.8f), 0);
    g.appendShape(line(1.0f, 0.0f));
    g.rebuildMorphTables();
    bool changed = false;
    g.getCurrentShape(changed, false); // up to date before copying
    g.addChildLink(1, 2, 3, -1, 0.5f, true);
    g.renumbered = true;
    std::snprintf(g.data.SG_NAME, sizeof g.data.SG_NAME, "%s", "Cutoff");

    ShapeGenerator copy(g);
    EXPECT_STREQ(copy.data.SG_NAME, "Cutoff");
    EXPECT_TRUE(copy.renumbered);
    // Child links stay with the original, while the name and the renumbered flag are carried over.
    EXPECT_TRUE(copy.childLinks.empty());
    ASSERT_EQ(copy.getLibrarySize(), 2);
    EXPECT_NE(copy.library[0].get(), g.library[0].get());
    // There is one morph entry for each pair of neighbouring shapes, so two shapes give one.
    EXPECT_EQ(copy.morphFrom.size(), 1u);
    const Shape& current = copy.getCurrentShape(changed, false);
    ASSERT_EQ(current.getNumSegments(), 1);
    EXPECT_EQ(current.segments[0].y0, 0.2f);
    EXPECT_EQ(current.segments[0].cx, 0.1f);

    EditableShape e;
    e.appendNode(std::make_unique<EditableSegment>(0.0f, 0.7f, 0.5f, 0.5f, 1.0f, 0.3f));
    ShapeGenerator fromEditable;
    fromEditable.initFromEditable(g, e);
    ASSERT_EQ(fromEditable.getLibrarySize(), 1);
    EXPECT_EQ(fromEditable.library[0]->segments[0].y0, 0.7f);
    EXPECT_STREQ(fromEditable.data.SG_NAME, "Cutoff");
    // Source and target are the same object here, so the name must survive being copied onto
    // itself.
    fromEditable.initFromEditable(fromEditable, e); // onto itself
    EXPECT_STREQ(fromEditable.data.SG_NAME, "Cutoff");
}

TEST(ShapeGenerator, ReplaceShapeAndEmptyLibrary)
{
    ShapeGenerator g;
    g.appendShape(line(1.0f, 1.0f));
    g.replaceShape(line(0.3f, 0.3f), 7); // beyond the end: the last one
    ASSERT_EQ(g.getLibrarySize(), 2);
    EXPECT_EQ(g.library[1]->segments[0].y0, 0.3f);
    EXPECT_TRUE(g.shapeDirty);
    // A null shape is ignored, and the library keeps both of its entries.
    g.replaceShape(nullptr, 0);
    EXPECT_EQ(g.getLibrarySize(), 2);

    // An empty library: a default line stands in, and a replaced shape is appended.
    g.clearLibrary();
    bool changed = false;
    const Shape& stand = g.getCurrentShape(changed, false);
    ASSERT_EQ(stand.getNumSegments(), 1);
    EXPECT_EQ(stand.segments[0], ShapeSegment(0, 0, 0.5f, 0.5f, 1, 1));
    EXPECT_EQ(g.copyFirstShape()->segments[0], ShapeSegment(0, 0, 0.5f, 0.5f, 1, 1));
    EXPECT_FALSE(g.isNeutral());
    g.data.staticKind = -1;
    EXPECT_EQ(g.isStatic(), 0);

    // Index 3 has nothing to replace in an empty library, so the shape becomes the first entry,
    // and both accessors below return it in place of the default line.
    g.replaceShape(line(0.6f, 0.6f), 3);
    ASSERT_EQ(g.getLibrarySize(), 1);
    EXPECT_EQ(g.getCurrentShape(changed, false).segments[0].y0, 0.6f);
    EXPECT_EQ(g.copyFirstShape()->segments[0].y0, 0.6f);
}
