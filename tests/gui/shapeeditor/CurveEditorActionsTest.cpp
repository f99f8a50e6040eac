/*
 * Runs the curve editor model's actions, undo and tool commands without any window and checks the
 * shape and state they leave behind. Most tests build a fresh editor with editorFor, send it
 * commands through runCommand and then measure currentShape with valueAt, sameGeometry and
 * engineValid; some call applyAction or randomSequence directly. TestSeams supplies the random
 * seeds and records the commands the editor posts, and is declared ahead of the editor so that it
 * outlives it. Shapes are copied before an action, because the editor changes its current shape.
 */
#include "gui/shapeeditor/CurveEditorModel.h"

#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace shapetest;
using shapeedit::valueAt;

namespace
{
using Editor = CurveEditorModel;

// About 3.2 sine periods (20 / 2π) between 0.2 and 0.8. It is uneven enough for smoothing or
// reordering to show, and leaves room above and below for actions that stretch or flip it.
EditableShape wave()
{
    return sampled(16, [](float x) { return 0.5f + 0.3f * std::sin(20.0f * x); });
}

// smoothRepeatCount is -1 outside a run, and the first press makes it 0. Presses one to three
// therefore give 256, 224 and 192.
TEST(CurveEditorActions, SmoothGetsCoarserWhilePressedInARow)
{
    TestSeams seams;
    auto editor = editorFor(seams, wave());
    for (int press = 0; press < 3; ++press)
    {
        editor->runCommand(GuiCommandId::actionSmooth);
        EXPECT_EQ(editor->smoothRepeatCount, press);
        EXPECT_EQ(Editor::smoothResolution(editor->smoothRepeatCount), 256 - 32 * press);
    }
    // Another action breaks the run, so the next smooth starts again at the finest resolution.
    editor->runCommand(GuiCommandId::actionNormalize);
    EXPECT_EQ(editor->smoothRepeatCount, -1);
    editor->runCommand(GuiCommandId::actionSmooth);
    EXPECT_EQ(Editor::smoothResolution(editor->smoothRepeatCount), 256);

    // The run ends when its fade runs out.
    editor->fadeEditValues(2.0f);
    EXPECT_EQ(editor->smoothRepeatCount, -1);

    // The steps of 32 do not go on for ever: 3 still gives 256 - 96 = 160, but 8 gives 64 where
    // the straight rule would reach 0. From 16 on the result stays at 8, and -1 counts like a
    // first press.
    const int table[][2] = {{-1, 256}, {3, 160}, {8, 64}, {13, 24}, {15, 12}, {16, 8}, {40, 8}};
    for (const auto& row : table)
        EXPECT_EQ(Editor::smoothResolution(row[0]), row[1]) << row[0];
}

// blockSelect stays off here, so the three selected points must not narrow the action to their
// stretch.
TEST(CurveEditorActions, WithoutABlockAnActionTakesTheWholeShapeAndLightsEveryPoint)
{
    TestSeams seams;
    auto editor = editorFor(seams, wave());
    for (int i : {3, 4, 5})
        seg::startSelected(editor->currentShape->node(i)) = true;
    const EditableShape before(*editor->currentShape);
    editor->runCommand(GuiCommandId::actionSmooth);

    const EditableShape& after = *editor->currentShape;
    EXPECT_FALSE(sameGeometry(after, before, 1e-4f));
    EXPECT_TRUE(engineValid(after, 300));
    // Afterwards the old selection is gone and both ends of every segment carry the full
    // highlight, also where nothing had been selected.
    for (const auto& n : after.nodes)
    {
        EXPECT_FALSE(seg::startSelected(*n) || seg::endSelected(*n));
        EXPECT_EQ(seg::startHighlight(*n), 1.0f);
        EXPECT_EQ(seg::endHighlight(*n), 1.0f);
    }
    EXPECT_EQ(editor->shapeDirty, 1);
    // The first call posts the edit and clears the flag, so the second has nothing to send.
    editor->postIfDirty();
    editor->postIfDirty();
    EXPECT_EQ(seams.count(GuiCommandId::shapeEdited), 1);
}

TEST(CurveEditorActions, ABlockActionChangesOnlyTheBlock)
{
    // A ramp whose values are known at any x. Between 0.25 and 0.5 it runs from 0.35 to 0.4, which
    // normalizing has to stretch to 0 to 1.
    const auto f = [](float x) { return 0.3f + 0.2f * x; };
    TestSeams seams;
    auto editor = editorFor(seams, sampled(8, f));
    editor->blockSelect = true;
    editor->selectionStart = 0.25f;
    editor->selectionEnd = 0.5f;
    editor->applyAction(*editor->currentShape, Editor::normalize);

    const EditableShape& s = *editor->currentShape;
    EXPECT_TRUE(engineValid(s, 16)) << "the block keeps meeting the untouched parts";
    float lo = 1.0f;
    float hi = 0.0f;
    for (const auto& n : s.nodes)
    {
        // Points exactly on 0.25 or 0.5 fall into neither branch: the old ramp and the stretched
        // block meet there, so no single value can be expected.
        if (n->x0 < 0.25f || n->x0 > 0.5f)
        {
            EXPECT_NEAR(n->y0, f(n->x0), 1e-6f) << n->x0;
        }
        else if (n->x0 > 0.25f && n->x0 < 0.5f)
        {
            lo = std::min(lo, n->y0);
            hi = std::max(hi, n->y0);
        }
    }
    // Inside the block the result is (x - 0.25) / 0.25, so 0.375 gives 0.5, 0.26 gives 0.04 and
    // 0.49 gives 0.96.
    EXPECT_NEAR(valueAt(s, 0.375f, table()), 0.5f, 1e-5f) << describe(s);
    EXPECT_NEAR(valueAt(s, 0.26f, table()), 0.04f, 1e-4f);
    EXPECT_NEAR(valueAt(s, 0.49f, table()), 0.96f, 1e-4f);
    // The processed points are selected again and flash.
    const int k = shapeedit::findSegment(s, 0.4f);
    EXPECT_TRUE(seg::startSelected(s.node(k)));
    EXPECT_EQ(seg::startHighlight(s.node(k)), 1.0f);
}

TEST(CurveEditorActions, SmoothingABlockKeepsItsEndValues)
{
    TestSeams seams;
    auto editor = editorFor(seams, wave());
    const EditableShape before(*editor->currentShape);
    const float a = valueAt(before, 0.25f, table());
    // Read a hair before the block's end, so that the lookup stays in the segment inside the block
    // instead of taking the one that starts at 0.75.
    const float b = valueAt(before, 0.75f - 0.00001f, table());
    editor->blockSelect = true;
    editor->selectionStart = 0.25f;
    editor->selectionEnd = 0.75f;
    editor->applyAction(*editor->currentShape, Editor::smooth);

    const EditableShape& s = *editor->currentShape;
    EXPECT_TRUE(engineValid(s, 300));
    EXPECT_NEAR(valueAt(s, 0.25f, table()), a, 1e-3f);
    EXPECT_NEAR(valueAt(s, 0.75f - 0.00001f, table()), b, 1e-3f);
    // Two samples on each side of the block must keep their values, with a tolerance a hundred
    // times tighter than at its ends.
    for (float x : {0.05f, 0.2f, 0.8f, 0.95f})
        EXPECT_NEAR(valueAt(s, x, table()), valueAt(before, x, table()), 1e-5f) << x;
}

TEST(CurveEditorActions, WholeShapeActionsDoWhatTheirNamesSay)
{
    // An uneven peak: up from 0.1 to 0.8 at x = 0.4, then down to 0.2. Since the peak is off the
    // centre, a flip or a copy in the wrong half shows up.
    const EditableShape knee =
        shapeOf({{0, 0.1f, 0.5f, 0.5f, 0.4f, 0.8f}, {0.4f, 0.8f, 0.5f, 0.5f, 1, 0.2f}});
    struct Case
    {
        int id;
        float x;
        float value;
    };
    // The cases follow the peak at (0.4, 0.8). A vertical flip makes it 1 - 0.8 = 0.2, a
    // horizontal one moves it to 0.6. Normalizing maps 0.1 to 0.8 onto 0 to 1. Doubling halves x
    // to 0.2, and the right-hand variant puts it at 0.5 + 0.2 = 0.7. Mirroring has it at 0.2 and
    // 0.8, and chopping leaves the curve as it is.
    const Case cases[] = {
        {GuiCommandId::actionFlipVertical, 0.4f, 0.2f},
        {GuiCommandId::actionFlipHorizontal, 0.6f, 0.8f},
        {GuiCommandId::actionNormalize, 0.4f, 1.0f},
        {GuiCommandId::actionNormalize, 0.0f, 0.0f},
        {GuiCommandId::actionDouble, 0.2f, 0.8f},
        {GuiCommandId::actionDoubleRight, 0.7f, 0.8f},
        {GuiCommandId::actionMirror, 0.2f, 0.8f},
        {GuiCommandId::actionMirror, 0.8f, 0.8f},
        {GuiCommandId::actionChopGridX, 0.4f, 0.8f},
    };
    for (const Case& c : cases)
    {
        TestSeams seams;
        auto editor = editorFor(seams, knee);
        editor->gridCountX = 5;
        editor->runCommand(c.id);
        EXPECT_NEAR(valueAt(*editor->currentShape, c.x, table()), c.value, 1e-5f)
            << c.id << " at " << c.x << ": " << describe(*editor->currentShape);
        EXPECT_TRUE(engineValid(*editor->currentShape, 300)) << c.id;
    }
    TestSeams seams;
    auto chopped = editorFor(seams, knee);
    chopped->gridCountX = 5;
    chopped->runCommand(GuiCommandId::actionChopGridX);
    // Five columns cut at 0.2, 0.4, 0.6 and 0.8. The shape already has a point at 0.4, so three
    // new cuts turn its two segments into five.
    EXPECT_EQ(chopped->currentShape->getNumNodes(), 5);
}

// Undo exchanges the current shape with the undo copy. A second undo therefore brings the flipped
// shape back, and without a copy the call changes nothing.
TEST(CurveEditorActions, UndoSwapsAndDoublesAsRedo)
{
    TestSeams seams;
    const EditableShape original = wave();
    auto editor = editorFor(seams, original);
    editor->undo();
    EXPECT_TRUE(sameGeometry(*editor->currentShape, original)) << "nothing to undo yet";

    editor->runCommand(GuiCommandId::actionFlipVertical);
    const EditableShape flipped(*editor->currentShape);
    editor->undo();
    EXPECT_TRUE(sameGeometry(*editor->currentShape, original, 1e-6f));
    editor->undo();
    EXPECT_TRUE(sameGeometry(*editor->currentShape, flipped));
}

// Builds the engine's Shape from an editable one, as a unique_ptr because appendShape takes
// ownership.
std::unique_ptr<Shape> shapeFrom(const EditableShape& e)
{
    return std::make_unique<Shape>(e);
}

TEST(CurveEditorActions, UndoDoesNotCrossToAnotherLibraryShape)
{
    auto generator = std::make_unique<ShapeGenerator>();
    generator->clearLibrary();
    const EditableShape first = wave();
    const EditableShape second = shapeOf({{0, 1, 0.5f, 0.5f, 1, 0}});
    generator->appendShape(shapeFrom(first));
    generator->appendShape(shapeFrom(second));
    // With two shapes in the library, morph 0 selects index 0 and morph 1 selects index 1.
    generator->data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 0.0f;

    TestSeams seams;
    // Built directly instead of through editorFor, as this editor needs a generator with a library
    // to choose from. The generator is declared first and so outlives it.
    Editor editor(generator.get(), GeneratorAddress::zero(), &table(), seams.make());
    ASSERT_EQ(editor.shapeIndex, 0);
    editor.runCommand(GuiCommandId::actionFlipVertical);
    editor.selectShape();
    EXPECT_NE(editor.undoShape, nullptr) << "the same shape index keeps the undo copy";

    // Moving to another index has to drop the undo copy. If it were kept, the undo below would put
    // the first shape into the second one's place.
    generator->data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 1.0f;
    editor.selectShape();
    EXPECT_EQ(editor.shapeIndex, 1);
    EXPECT_EQ(editor.undoShape, nullptr);
    editor.undo();
    EXPECT_TRUE(sameGeometry(*editor.currentShape, second, 1e-6f));
}

// The four random actions, each on a fresh editor whose streams start from the same seeds.
std::vector<EditableShape> randomResults(std::int64_t seed, int presses)
{
    std::vector<EditableShape> out;
    for (int id : {GuiCommandId::actionRandomReorder, GuiCommandId::actionRandomCurve,
                   GuiCommandId::actionRandomSequence, GuiCommandId::actionRandomize})
    {
        // New seams for each action restart the random streams, so no result depends on the
        // actions before it in the list.
        TestSeams seams;
        seams.seed = seed;
        auto editor = editorFor(seams, wave());
        for (int p = 0; p < presses; ++p)
            editor->runCommand(id);
        out.push_back(*editor->currentShape);
    }
    return out;
}

TEST(CurveEditorActions, RandomActionsRepeatForTheSameSeeds)
{
    // Equal seeds must give equal shapes, a neighbouring seed other ones. The run with two presses
    // shows that the stream moves on between presses instead of starting over.
    const auto a = randomResults(777, 1);
    const auto b = randomResults(777, 1);
    const auto other = randomResults(778, 1);
    const auto again = randomResults(777, 2);
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_TRUE(engineValid(a[i], 2048)) << i;
        EXPECT_TRUE(sameGeometry(a[i], b[i])) << i;
        EXPECT_FALSE(sameGeometry(a[i], other[i])) << i;
        EXPECT_FALSE(sameGeometry(a[i], again[i])) << i << ": a second press draws anew";
    }
}

TEST(CurveEditorActions, EachRandomSequenceCountsItsStartValueOn)
{
    TestSeams seams;
    auto editor = editorFor(seams, wave());
    const EditableShape flat = shapeOf({{0, 0, 0.5f, 0.5f, 1, 0}});
    // Each style has its own counter in randomStartValues, and a call uses the present value and
    // then adds one. The first call draws from start, the second from start + 1, which leaves
    // start + 2.
    for (int style = 0; style < 4; ++style)
    {
        const std::int64_t start = editor->randomStartValues[size_t(style)];
        // Both calls begin with equal flat lines, so a difference between the results comes from
        // the counter.
        EditableShape first(flat);
        EditableShape second(flat);
        // Styles 2 and 3 halve the grid; the random actions give it back afterwards.
        editor->gridCountX = 16;
        editor->randomSequence(first, style);
        editor->gridCountX = 16;
        editor->randomSequence(second, style);
        EXPECT_EQ(editor->randomStartValues[size_t(style)], start + 2) << style;
        EXPECT_FALSE(sameGeometry(first, second)) << style;
        EXPECT_TRUE(engineValid(second, 2048)) << style;

        // The same counter value draws the same sequence again.
        editor->randomStartValues[size_t(style)] = start + 1;
        EditableShape repeat(flat);
        editor->gridCountX = 16;
        editor->randomSequence(repeat, style);
        EXPECT_TRUE(sameGeometry(repeat, second)) << style;
    }
}

TEST(CurveEditorActions, RandomSequencesLeaveTheStampAsItWas)
{
    // An untouched stamp to compare with. The random actions may work with stamps of their own,
    // but the one the user draws with has to keep its default attack, decay and shape.
    const EnvelopeStamp fresh;
    for (int id : {GuiCommandId::actionRandomCurve, GuiCommandId::actionRandomSequence,
                   GuiCommandId::actionRandomize})
        for (std::int64_t seed : {1, 2, 3, 4})
        {
            TestSeams seams;
            seams.seed = seed;
            auto editor = editorFor(seams, wave());
            editor->runCommand(id);
            const EnvelopeStamp& stamp = *editor->stampTemplate;
            EXPECT_FALSE(stamp.peakOnColumnStart) << id;
            EXPECT_EQ(stamp.attack, 0.0f) << id;
            EXPECT_EQ(stamp.decay, 1.0f) << id;
            EXPECT_TRUE(sameGeometry(*stamp.shape, *fresh.shape)) << id;
            EXPECT_EQ(editor->gridCountX, 16) << "the random grid is given back";
        }
}

TEST(CurveEditorActions, TempoSyncPicksTheRandomGridBySyncLength)
{
    struct Case
    {
        float rate;
        int columns;
    };
    // Rates of zero and below have no sync length and get 64 columns. 0.2, 0.3 and 0.99 are no
    // whole multiples of 1/24 (4.8, 7.2 and 23.76 of them) yet get a grid too, so the choice
    // cannot rest on exact matches alone.
    const Case cases[] = {{0.0f, 64},         {-1.0f, 64}, {1.0f, 2}, {2.0f / 24.0f, 48}, {0.5f, 4},
                          {14.0f / 24.0f, 3}, {0.2f, 24},  {0.3f, 8}, {0.99f, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Editor::randomSequenceGrid(c.rate), c.columns) << c.rate;
}

TEST(CurveEditorActions, ToolCommandsSwitchModes)
{
    TestSeams seams;
    auto editor = editorFor(seams, wave());
    // With no point selected, the command enters block mode and spans the range from 0 to 1. It
    // also posts blockSelectEntered, once.
    editor->runCommand(GuiCommandId::toolSelectAll);
    EXPECT_EQ(editor->editMode, Editor::blockSelectMode);
    EXPECT_TRUE(editor->blockSelect);
    EXPECT_EQ(editor->selectionStart, 0.0f);
    EXPECT_EQ(editor->selectionEnd, 1.0f) << "select all without selected points";
    EXPECT_EQ(editor->cursor, Editor::Cursor::iBeam);
    EXPECT_EQ(seams.count(GuiCommandId::blockSelectEntered), 1);

    // Taking another tool leaves block mode and resets the range, so that a later action does not
    // work on a block that is no longer shown.
    editor->runCommand(GuiCommandId::toolLinePencil);
    EXPECT_EQ(editor->editMode, Editor::linePencil);
    EXPECT_FALSE(editor->blockSelect);
    EXPECT_TRUE(editor->pencilArmed);
    EXPECT_EQ(editor->cursor, Editor::Cursor::pencil);
    EXPECT_EQ(editor->selectionEnd, 0.0f);

    // While a mouse drag runs, the mode stays.
    editor->rateHintActive = true;
    editor->runCommand(GuiCommandId::toolPointEditor);
    EXPECT_EQ(editor->editMode, Editor::linePencil);
    editor->rateHintActive = false;
    editor->runCommand(GuiCommandId::toolPointEditor);
    EXPECT_EQ(editor->editMode, Editor::pointEditor);
    EXPECT_FALSE(editor->pencilArmed);

    // The snap commands write SG_GRID_SNAP in the bound generator, so one has to be bound before
    // they can be checked.
    auto generator = std::make_unique<ShapeGenerator>();
    editor->boundGenerator = generator.get();
    editor->runCommand(GuiCommandId::snapOn);
    EXPECT_EQ(generator->data.SG_GRID_SNAP, 1);
    editor->runCommand(GuiCommandId::snapOff);
    EXPECT_EQ(generator->data.SG_GRID_SNAP, 0);
}

TEST(CurveEditorActions, EmptyShapesStayEmpty)
{
    // Walks the ids from smooth to roll right by number, which relies on the action ids being
    // consecutive. A new action inside that range is covered without a change here.
    for (int id = GuiCommandId::actionSmooth; id <= GuiCommandId::actionRollRight; ++id)
    {
        TestSeams seams;
        auto editor = editorFor(seams, EditableShape());
        editor->runCommand(id);
        // Undo is tried as well, since an action on an empty shape might have left an undo copy
        // with points in it.
        editor->undo();
        EXPECT_EQ(editor->currentShape->getNumNodes(), 0) << id;
    }
}
} // namespace
