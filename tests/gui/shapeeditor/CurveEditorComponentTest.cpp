// The curve editor component without a display: its start state and geometry, the binding's
// colours and its handling of an edit not yet sent, and the 3 ms timer's announcements and
// publishing.

#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"

#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapePreview.h"
#include "gui/shell/EmbeddedImages.h"
#include "gui/shell/GuiClock.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using shapetest::TestSeams;

// Gives a library of exactly the wanted size; 0 leaves it empty. Shape i is one segment starting
// at height 0.1 * i and ending at 0.5, so the shapes can be told apart by their start.
std::unique_ptr<ShapeGenerator> generatorWith(int shapes)
{
    auto g = std::make_unique<ShapeGenerator>();
    g->clearLibrary();
    for (int i = 0; i < shapes; ++i)
    {
        auto s = std::make_unique<Shape>();
        s->segments.assign({ShapeSegment(0.0f, 0.1f * float(i), 0.5f, 0.5f, 1.0f, 0.5f)});
        g->appendShape(std::move(s));
    }
    return g;
}

// Drives the component by hand, with a stepped clock in place of real time. The order of the
// members matters: they are destroyed in reverse, so the editor goes before the window, the seams,
// the clock and JUCE itself.
class CurveEditor : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    TestSeams seams;
    juce::Component window; // stands in for the shape editor window
    std::unique_ptr<VEXO_SG_EDITOR_CURVE_GL> editor;

    CurveEditor()
    {
        // No generator yet: a test that needs one binds it itself, and the others see the unbound
        // editor.
        editor =
            std::make_unique<VEXO_SG_EDITOR_CURVE_GL>(nullptr, &shapetest::table(), seams.make());
        window.setSize(1000, 600);
        window.addChildComponent(*editor);
        window.setVisible(true);
        editor->setBounds(0, 0, 1000, 600);
    }
    // Takes the editor out of the window while both still exist. removeAllChildren does not delete
    // it; the unique_ptr remains its owner.
    ~CurveEditor() override { window.removeAllChildren(); }

    // Moves the clock first, so that the callback sees ms as the time since the last tick. No
    // message loop runs, so a tick happens just where a test asks for it.
    void tick(int ms = 3)
    {
        clock.advance(juce::uint32(ms));
        editor->timerCallback();
    }
};

TEST_F(CurveEditor, AFreshEditorEditsAStraightLineOnASixteenGridAndDrawsNothingYet)
{
    // Built with the default constructor, not the fixture's editor, whose size has already been
    // set.
    VEXO_SG_EDITOR_CURVE_GL fresh;
    const CurveEditorModel& m = fresh.model;
    for (const EditableShape* s : {m.currentShape.get(), m.morphViewShape.get()})
    {
        // Asserted rather than expected, because node(0) is read right after.
        ASSERT_EQ(s->getNumNodes(), 1);
        const EditableSegment& n = s->node(0);
        EXPECT_EQ(n.x0, 0.0f);
        EXPECT_EQ(n.y0, 0.0f);
        EXPECT_EQ(n.x1, 1.0f);
        EXPECT_EQ(n.y1, 1.0f);
    }
    EXPECT_EQ(m.undoShape, nullptr);
    EXPECT_EQ(m.gridCountX, 16);
    EXPECT_EQ(m.gridCountY, 16);
    EXPECT_FALSE(m.snapToGrid);
    EXPECT_EQ(m.editMode, 0);
    EXPECT_EQ(m.editState, -1);
    EXPECT_EQ(m.wheelAccumulator, 0.5f);
    EXPECT_EQ(fresh.getWidth(), 100);
    EXPECT_EQ(fresh.getHeight(), 100);
    EXPECT_EQ(fresh.cover.load(), 1.0f) << "black until the shell lowers it";
    EXPECT_TRUE(fresh.isOpaque());
}

TEST_F(CurveEditor, TheCurveAreaKeepsTheSameMarginOnAllFourSides)
{
    // The margin is 27 pixels a side: 1000 - 54 = 946 and 600 - 54 = 546. The extents are the same
    // lengths as shares of the component, 946 / 1000 and 546 / 600.
    EXPECT_FLOAT_EQ(editor->curveWidthPx, 946.0f);
    EXPECT_FLOAT_EQ(editor->extentX, 0.946f);
    EXPECT_FLOAT_EQ(editor->curveHeightPx, 546.0f);
    EXPECT_FLOAT_EQ(editor->extentY, 0.91f);
    EXPECT_FLOAT_EQ(editor->model.curveW, 946.0f);
    // A component pixel maps to the curve area 27 pixels further in.
    const auto c = editor->toCurvePixels({500.0f, 300.0f});
    EXPECT_NEAR(c.x, 473.0f, 1e-3f);
    EXPECT_NEAR(c.y, 273.0f, 1e-3f);
    editor->setBounds(0, 0, 0, 600);
    EXPECT_FLOAT_EQ(editor->curveWidthPx, 946.0f) << "a zero size changes nothing";
}

TEST_F(CurveEditor, BindingTakesTheGeneratorColoursOrTheirStandIns)
{
    auto g = generatorWith(1);
    // With 5 the colours come from the generator's data. With 0, at the end of the test, they are
    // fixed ones whatever SG_COLOR holds.
    g->data.SG_GUI_SHOWS_AS = 5;
    g->data.SG_COLOR[0] = int(0xFF123456u);
    g->data.SG_COLOR[1] = 0;
    g->data.SG_COLOR[3] = 0;
    g->data.SG_COLOR[4] = int(0xFF00FF00u);
    g->data.SG_COLOR_DEFAULT = 0;
    g->data.FFX_PARAM[18] = 0.25f;
    editor->bindGenerator(*g);
    const auto& c = editor->curveColours;
    // SG_COLOR[1] acts as a switch for SG_COLOR[0]: the background set above is taken once the
    // switch is not 0.
    EXPECT_EQ(c.background, 0xFF000000u) << "opaque black while SG_COLOR_1 is 0";
    EXPECT_EQ(c.areaOut, accentColour(0).getARGB());
    EXPECT_TRUE(c.defaults);
    EXPECT_EQ(c.line, 0xFF00FF00u);
    // The marker is the line colour at half brightness: green FF becomes 80, while alpha stays
    // full.
    EXPECT_EQ(c.marker, 0xFF008000u);
    EXPECT_EQ(c.areaGradient[0], 0.25f);

    g->data.SG_COLOR[1] = 1;
    editor->bindGenerator(*g);
    EXPECT_EQ(editor->curveColours.background, 0xFF123456u);

    g->data.SG_GUI_SHOWS_AS = 0;
    editor->bindGenerator(*g);
    EXPECT_EQ(editor->curveColours.background, 0xFF0D0D0Du);
    EXPECT_EQ(editor->curveColours.line, 0xFFFFFFFFu);
}

TEST_F(CurveEditor, AnEmptyLibraryLeavesTheDefaultShapeAndEditsNothingOutOfRange)
{
    auto g = generatorWith(0);
    // Morph at its far end would point at the last shape. With none in the library the index must
    // stay 0, and the tick then has to publish the default line without reading a missing shape.
    g->data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 1.0f;
    editor->bindGenerator(*g);
    EXPECT_EQ(editor->model.shapeIndex, 0);
    ASSERT_EQ(editor->model.currentShape->getNumNodes(), 1);
    EXPECT_EQ(editor->model.currentShape->node(0).y1, 1.0f);
    tick();
    SUCCEED();
}

TEST_F(CurveEditor, ManyEditsWithinOneTickAreAnnouncedOnceAndEachTickPublishesAFrame)
{
    // The first tick gets the start-up work out of the way, so the counts below belong to the
    // edits.
    tick();
    seams.posted.clear();
    const int64_t before = editor->renderQueue().size();
    // The drags only mark the shape as dirty. Nothing is posted until the timer runs, which turns
    // ten edits into one message.
    for (int i = 0; i < 10; ++i)
        editor->model.mouseDragTo(100.0f + float(i), 100.0f, float(i), 0.0f, 100.0f, 100.0f);
    tick();
    EXPECT_EQ(seams.count(GuiCommandId::shapeEdited), 1);
    tick();
    EXPECT_EQ(seams.count(GuiCommandId::shapeEdited), 1) << "nothing more without an edit";
    // Nothing takes frames out of the queue here, so its growth equals the number of frames
    // published, one for each of the two ticks.
    EXPECT_EQ(editor->renderQueue().size(), before + 2) << "one frame per tick, edited or not";
}

// Without continuous repainting the context draws only on request: every edit asks for one
// repaint, taken at the next tick, after the edited frame went out.
TEST_F(CurveEditor, WithoutContinuousRepaintingAnEditAsksForOneRepaint)
{
    editor->continuousRepaint = false;
    // A new editor starts with a request pending, which has to be used up before the effect of an
    // edit can be seen.
    tick();
    ASSERT_FALSE(editor->repaintRequested) << "the start request is taken";
    tick();
    EXPECT_FALSE(editor->repaintRequested) << "nothing asks without an edit";
    editor->model.mouseDragTo(100.0f, 100.0f, 0.0f, 0.0f, 100.0f, 100.0f);
    ASSERT_EQ(editor->model.shapeDirty, 1);
    tick();
    EXPECT_TRUE(editor->repaintRequested);
    tick();
    EXPECT_FALSE(editor->repaintRequested) << "taken at the tick after";
    // A frame request takes the same path as an edit: the next tick turns it into one repaint and
    // clears the flag, and the tick after takes the repaint.
    editor->frameRequest = true; // the processor's frame tick
    tick();
    EXPECT_TRUE(editor->repaintRequested);
    EXPECT_FALSE(editor->frameRequest);
    tick();
    EXPECT_FALSE(editor->repaintRequested);
}

TEST_F(CurveEditor, AHiddenWindowHoldsTheEditUntilItShowsAgain)
{
    window.setVisible(false);
    const int64_t before = editor->renderQueue().size();
    // The flag is set directly, as the test is about when an edit is sent, not how it is made. It
    // must survive the hidden tick, or the edit would never reach the listener.
    editor->model.shapeDirty = 1;
    tick();
    EXPECT_EQ(seams.count(GuiCommandId::shapeEdited), 0);
    EXPECT_EQ(editor->renderQueue().size(), before) << "no frame while hidden";
    window.setVisible(true);
    tick();
    EXPECT_EQ(seams.count(GuiCommandId::shapeEdited), 1);
}

TEST_F(CurveEditor, ARebindAnnouncesAPendingEditBeforeItReplacesTheShape)
{
    auto g = generatorWith(2);
    // The pending edit belongs to the shape that binding is about to replace. It has to be
    // announced during the bind, as a later tick would find the new shape in its place.
    editor->model.shapeDirty = 1;
    editor->bindGenerator(*g);
    EXPECT_EQ(seams.count(GuiCommandId::shapeEdited), 1);
    EXPECT_EQ(editor->model.shapeDirty, 0);
    editor->bindGenerator(*g);
    EXPECT_EQ(seams.count(GuiCommandId::shapeEdited), 1) << "nothing pending the second time";
}

TEST_F(CurveEditor, FadesFollowTheirFlagsAtTheirOwnRates)
{
    editor->model.snapToGrid = true; // unbound: the timer keeps it
    // Snap rises by 7 per second and open by 5.5, so 100 ms give 0.7 and 0.55. The next 100 ms
    // would take snap to 1.4, and it stops at 1. It falls at the same rate: 50 ms take off 0.35.
    tick(100);
    EXPECT_NEAR(editor->fades.snap, 0.7f, 1e-4f);
    EXPECT_NEAR(editor->fades.open, 0.55f, 1e-4f);
    tick(100);
    EXPECT_EQ(editor->fades.snap, 1.0f);
    editor->model.snapToGrid = false;
    tick(50);
    EXPECT_NEAR(editor->fades.snap, 0.65f, 1e-4f);
}

TEST_F(CurveEditor, TheCursorPicturesAreDrawnFromTheirSources)
{
    // Both cursors are 20 by 20 with the tip at (1, 18), near the lower left. The opposite corner
    // must be fully transparent, or the cursor would carry a box around it.
    for (const auto* p : {&EmbeddedImages::pencilCursor, &EmbeddedImages::envelopePencilCursor})
    {
        const juce::Image image = EmbeddedImages::image(*p);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), 20);
        EXPECT_EQ(image.getHeight(), 20);
        EXPECT_GT(image.getPixelAt(1, 18).getAlpha(), 100) << "the tip at the hot spot";
        EXPECT_EQ(image.getPixelAt(19, 19).getAlpha(), 0);
    }
}
} // namespace
