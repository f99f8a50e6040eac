/*
 * Sets grid counts, a selection or a drag point directly on a curve editor model, rebuilds its
 * snap lists and checks the resulting positions, with no mouse events involved. The lists do not
 * follow those fields by themselves, so a test changes the fields first, then calls the rebuild,
 * then reads the list or snaps against it. Two further tests cover which zone a position hits
 * around a block selection and how the ring of recent drag extents wraps.
 */
#include "gui/shapeeditor/CurveEditorModel.h"

#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace shapetest;

namespace
{
const EditableShape kLine = shapeOf({{0, 0, 0.5f, 0.5f, 1, 1}});

TEST(CurveEditorGrid, SnapListHoldsGridLinesAndBreakpointsOnce)
{
    TestSeams seams;
    auto editor =
        editorFor(seams, shapeOf({{0, 0, 0.5f, 0.5f, 0.3f, 0.5f}, {0.3f, 0.5f, 0.5f, 0.5f, 1, 1}}));
    editor->gridCountX = 16;
    editor->rebuildSnapLists(false);
    // 16 columns give 17 lines from 0 to 1, and the breakpoint at 0.3 makes 18. The two segments
    // share that breakpoint, and the shape's ends coincide with grid lines, so neither adds a
    // second entry.
    ASSERT_EQ(editor->snapListX.size(), 18u);
    EXPECT_TRUE(std::is_sorted(editor->snapListX.begin(), editor->snapListX.end()));
    EXPECT_EQ(std::count(editor->snapListX.begin(), editor->snapListX.end(), 0.3f), 1);

    // A block from 0.375 to 0.625 adds the grid shifted by the edges' offset from the grid.
    editor->selectionStart = 0.375f;
    editor->selectionEnd = 0.625f;
    // With a grid step of 0.25, both edges lie 0.125 past a line, so the shifted grid is 0.125,
    // 0.375, 0.625 and 0.875. The breakpoint at 0.3 stays in the list unshifted.
    editor->gridCountX = 4;
    editor->rebuildSnapLists(false);
    EXPECT_EQ(editor->snapListX, (std::vector<float>{0.0f, 0.125f, 0.25f, 0.3f, 0.375f, 0.5f,
                                                     0.625f, 0.75f, 0.875f, 1.0f}));

    // Hovering adds the grid shifted by the hovered point's offset.
    editor->selectionStart = editor->selectionEnd = 0.0f;
    // The selection is collapsed first so that no block offset mixes in. 0.5625 lies 0.0625 past
    // the line at 0.5, which yields 0.0625, 0.3125, 0.5625 and 0.8125.
    editor->dragPoint[0] = 0.5625f;
    editor->rebuildSnapLists(true);
    EXPECT_EQ(editor->snapListX, (std::vector<float>{0.0f, 0.0625f, 0.25f, 0.3f, 0.3125f, 0.5f,
                                                     0.5625f, 0.75f, 0.8125f, 1.0f}));
}

TEST(CurveEditorGrid, PointSnapListOfABlockOnTheGrid)
{
    TestSeams seams;
    auto editor = editorFor(seams, kLine);
    editor->gridCountX = 4;
    editor->selectionStart = 0.25f;
    editor->selectionEnd = 0.5f;
    editor->buildPointSnapList();
    EXPECT_EQ(editor->pointSnapList, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));

    // Off the grid: the block's own offset and whole block widths from where it is.
    editor->selectionStart = 0.3f;
    editor->selectionEnd = 0.4f;
    editor->buildPointSnapList();
    // 0.05 and 0.55 are the start 0.3 moved by one grid step of 0.25 either way; 0.1, 0.2, 0.6 and
    // 0.9 are 0.3 moved by multiples of the width 0.1. These sums are not exact in float, hence
    // the tolerance.
    for (float v : {0.05f, 0.1f, 0.2f, 0.55f, 0.6f, 0.9f})
        EXPECT_TRUE(std::any_of(editor->pointSnapList.begin(), editor->pointSnapList.end(),
                                [v](float e) { return std::fabs(e - v) < 1e-5f; }))
            << v;
}

TEST(CurveEditorGrid, NearestSnapPrefersTheLowerEntryAndShiftBypasses)
{
    // The editor reads the seams live: setting shift further down changes its answers with no
    // rebuild. Declared first, they are destroyed after the editor.
    TestSeams seams;
    auto editor = editorFor(seams, kLine);
    editor->gridCountX = 4;
    editor->gridCountY = 3;
    editor->buildGridXList(0.6f);
    EXPECT_EQ(editor->gridListX, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.6f, 0.75f, 1.0f}));
    EXPECT_EQ(editor->snapToGridX(0.125f), 0.0f) << "exactly between: the lower";
    EXPECT_EQ(editor->snapToGridX(0.56f), 0.6f);
    // This has to run before buildGridYList, while the Y list is still empty.
    EXPECT_EQ(editor->snapToGridY(0.3f), 0.5f) << "an empty list gives the middle";
    editor->buildGridYList(1.0f);
    EXPECT_EQ(editor->gridListY.size(), 4u) << "the extra line at 1 is already there";

    editor->rebuildSnapLists(false);
    editor->buildPointSnapList();
    EXPECT_EQ(editor->snapToSnapListX(0.3f), 0.25f);
    EXPECT_EQ(editor->snapToPointList(0.7f), 0.75f);
    seams.shift = true;
    EXPECT_EQ(editor->snapToSnapListX(0.3f), 0.3f);
    EXPECT_EQ(editor->snapToPointList(0.7f), 0.7f);
    EXPECT_EQ(editor->snapToGridX(0.56f), 0.6f) << "the grid snaps ignore Shift";
}

TEST(CurveEditorGrid, HitZonesOfTheBlockSelection)
{
    using Zone = CurveEditorModel::Zone;
    TestSeams seams;
    auto editor = editorFor(seams, kLine);
    struct Case
    {
        const char* name;
        float s0;
        float s1;
        float u;
        float v;
        int zone;
    };
    // Here v runs downward, the reverse of a shape value: the repeat grips at v 0.05 are at the
    // top and the expand grips at 0.95 at the bottom.
    const Case cases[] = {
        {"START handle", 0.0f, 0.0f, 0.005f, -0.01f, Zone::zoneStartHandle},
        {"outside", 0.4f, 0.45f, 1.2f, 0.5f, Zone::zoneOutside},
        {"no selection", 0.0f, 0.0f, 0.5f, 0.5f, Zone::zoneFree},
        // Narrower than 1/14: the edge zones move 0.02 outward.
        {"narrow left edge", 0.4f, 0.45f, 0.38f, 0.5f, Zone::zoneReselectLeft},
        {"narrow right edge", 0.4f, 0.45f, 0.47f, 0.5f, Zone::zoneReselectRight},
        {"wide left edge", 0.2f, 0.6f, 0.21f, 0.5f, Zone::zoneReselectLeft},
        {"repeat left", 0.2f, 0.6f, 0.17f, 0.05f, Zone::zoneRepeatLeft},
        {"repeat right", 0.2f, 0.6f, 0.63f, 0.05f, Zone::zoneRepeatRight},
        {"expand left", 0.2f, 0.6f, 0.17f, 0.95f, Zone::zoneExpandLeft},
        {"expand right", 0.2f, 0.6f, 0.63f, 0.95f, Zone::zoneExpandRight},
        {"copy band", 0.2f, 0.6f, 0.4f, 0.125f, Zone::zoneCopy},
        {"move band", 0.2f, 0.6f, 0.4f, 0.875f, Zone::zoneMove},
        {"middle band", 0.2f, 0.6f, 0.4f, 0.5f, Zone::zoneMiddle},
        {"between the bands", 0.2f, 0.6f, 0.4f, 0.7f, Zone::zoneFree},
        {"whole shape: no move", 0.0f, 1.0f, 0.5f, 0.875f, Zone::zoneFree},
        {"whole shape: no copy", 0.0f, 1.0f, 0.5f, 0.125f, Zone::zoneFree},
        {"whole shape: no middle", 0.0f, 1.0f, 0.5f, 0.5f, Zone::zoneFree},
    };
    for (const Case& c : cases)
    {
        editor->selectionStart = c.s0;
        editor->selectionEnd = c.s1;
        EXPECT_EQ(editor->hitTestSelection(c.u, c.v), c.zone) << c.name;
    }
    editor->currentShape->ST = -0.5f; // counts from the right end
    editor->selectionStart = editor->selectionEnd = 0.0f;
    // The handle now sits at 1 - 0.5 = 0.5, so the probe is 0.005 to its right, as in the first
    // case.
    EXPECT_EQ(editor->hitTestSelection(0.505f, -0.01f), Zone::zoneStartHandle);
}

TEST(CurveEditorGrid, TheDragRingOverwritesItsOldestEntry)
{
    TestSeams seams;
    auto editor = editorFor(seams, kLine);
    editor->recordDragExtent(0.2f, 0.1f);
    // The arguments come in either order and are sorted into minimum and maximum. The first extent
    // goes to slot 1, not slot 0.
    EXPECT_EQ(editor->dragRing[1].minimum, 0.1f);
    EXPECT_EQ(editor->dragRing[1].maximum, 0.2f);
    EXPECT_EQ(editor->dragRing[1].fade, 1.0f);
    for (int i = 0; i < 47; ++i)
        editor->recordDragExtent(0.5f, 0.6f);
    // 48 extents have been recorded by now and the first one is still intact.
    EXPECT_EQ(editor->dragRing[1].minimum, 0.1f);
    editor->recordDragExtent(0.9f, 0.3f); // the 49th
    EXPECT_EQ(editor->dragRing[1].minimum, 0.3f);
    EXPECT_EQ(editor->dragRing[1].maximum, 0.9f);
}
} // namespace
