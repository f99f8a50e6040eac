// The curve editor's mouse tools, driven by synthetic mouse events on a 1000 x 600 editor (its
// curve area starts 27 pixels in on every side and is 946 x 546 pixels), with the test's own
// modifier keys and clock: the point editor's dead zone and click-erase, the step pencil, the
// wheel, and the block selection's tilt, repeat, move and expand.

#include "gui/shapeeditor/VEXO_SG_EDITOR_CURVE_GL.h"

#include "gui/shapeeditor/EditorSegment.h"
#include "gui/shapeeditor/ShapeEditorCommandIds.h"
#include "gui/shapeeditor/ShapeOperations.h"
#include "gui/shell/GuiClock.h"
#include "tests/gui/shapeeditor/ShapeEditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using shapetest::Node;
using shapetest::TestSeams;

// The curve area is 1000 - 2 x 27 = 946 by 600 - 2 x 27 = 546, so these constants must change
// together with the bounds set in the constructor.
constexpr float kMargin = 27.0f;
constexpr float kCurveW = 946.0f;
constexpr float kCurveH = 546.0f;

// Fixture that owns a real editor inside a window and feeds it hand-made events. Member order
// matters: JUCE is initialised before any component exists and shut down after the last one is
// gone, and the clock and seams outlive the editor. Tests reach the model and the shape through
// the accessors, so they can check state in the middle of a drag.
class CurveEditorMouse : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    TestSeams seams;
    juce::Component window;
    std::unique_ptr<VEXO_SG_EDITOR_CURVE_GL> editor;
    juce::Point<float> downAt;
    juce::Time downTime;

    CurveEditorMouse()
    {
        editor =
            std::make_unique<VEXO_SG_EDITOR_CURVE_GL>(nullptr, &shapetest::table(), seams.make());
        // With the timer stopped, a tick happens just where a test calls timerCallback itself,
        // which keeps frames and fades from changing between two checks.
        editor->stopTimer();
        window.setSize(1000, 600);
        window.addAndMakeVisible(*editor);
        editor->setBounds(0, 0, 1000, 600);
    }
    // Detaches the editor while both components still exist; the members are destroyed after this
    // body.
    ~CurveEditorMouse() override { window.removeAllChildren(); }

    CurveEditorModel& model() { return editor->model; }
    EditableShape& shape() { return *editor->model.currentShape; }
    void edit(const std::vector<Node>& nodes) { shapetest::fill(shape(), nodes); }

    // Component pixels of a shape position (value upward).
    static juce::Point<float> at(float x, float value)
    {
        // The vertical axis is flipped because pixels grow downward: (0.5, 0.5) becomes (27 + 473,
        // 27 + 273) = (500, 300), and value 1 lies on the top margin at 27.
        return {kMargin + x * kCurveW, kMargin + (1.0f - value) * kCurveH};
    }
    // Builds a left-button event in the editor's own coordinates. The press position travels with
    // it, so a drag or release can be measured from downAt, and the dragged flag tells the editor
    // whether the mouse moved since the press. Both times stay at the default, so double clicks
    // are not derived from timing: a test sends them explicitly.
    juce::MouseEvent event(juce::Point<float> p, int clicks = 1, bool dragged = false)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, editor.get(), editor.get(), juce::Time(),
                                downAt, downTime, clicks, dragged);
    }
    void hover(juce::Point<float> p) { editor->mouseMove(event(p)); }
    void press(juce::Point<float> p)
    {
        // The pointer arrives before it presses, as a real mouse does. downAt is updated between
        // the two, because event() copies it and the press has to carry its own position.
        hover(p);
        downAt = p;
        editor->mouseDown(event(p));
    }
    void dragTo(juce::Point<float> p) { editor->mouseDrag(event(p, 1, true)); }
    // The caller states whether the mouse moved, since that flag separates a click from the end of
    // a drag; it is not worked out from the positions.
    void release(juce::Point<float> p, bool moved) { editor->mouseUp(event(p, 1, moved)); }
    float valueAt(float x) { return shapeedit::valueAt(shape(), x, shapetest::table()); }

    // Both edges are set before block select is entered, because entering also selects the
    // breakpoints inside the block. The tilt test checks this on the breakpoint at 0.5.
    void selectBlock(float s0, float s1)
    {
        model().selectionStart = s0;
        model().selectionEnd = s1;
        model().enterBlockSelect(false);
    }
};

TEST_F(CurveEditorMouse, TheDeadZoneHoldsAPointUntilEightPixelsThenTheWholeWayCounts)
{
    edit({{0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}});
    press(at(0.5f, 0.5f));
    // The point at 0.5 is shared by two segments and is reported as the start of the second, which
    // is why the checks below read node(1).x0.
    ASSERT_EQ(model().hitPoint.kind, shapeedit::hitStart);
    ASSERT_EQ(model().deadZoneLock, CurveEditorModel::kDeadZoneOn);
    dragTo(at(0.5f, 0.5f) + juce::Point<float>(7.0f, 0.0f));
    EXPECT_EQ(shape().node(1).x0, 0.5f) << "7 pixels: held";
    dragTo(at(0.5f, 0.5f) + juce::Point<float>(8.0f, 0.0f));
    // The point moves by the full 8 pixels, 8 / 946 = 0.0085, and not just by the part beyond the
    // dead zone.
    EXPECT_NEAR(shape().node(1).x0, 0.5f + 8.0f / kCurveW, 1e-4f) << "8 pixels: all of them";
    release(at(0.5f, 0.5f) + juce::Point<float>(8.0f, 0.0f), true);
    EXPECT_EQ(model().deadZoneLock, 0);
    EXPECT_FALSE(shapeedit::isDragging(shape()));
}

TEST_F(CurveEditorMouse, AClickOnAnUnselectedPointErasesItAndTheDoubleClickAfterSelectsNothing)
{
    edit({{0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}});
    press(at(0.5f, 0.5f));
    EXPECT_NE(model().undoShape, nullptr) << "the press keeps an undo copy";
    release(at(0.5f, 0.5f), false);
    // Erasing the shared point merges the two segments into one. It happens at the release, and
    // just because the mouse did not move.
    ASSERT_EQ(shape().getNumNodes(), 1);
    EXPECT_TRUE(model().clickErasedPoint);
    // The second click of the pair lands where the erased point used to be, so the double click
    // must not select a neighbour instead.
    editor->mouseDoubleClick(event(at(0.5f, 0.5f), 2));
    for (const auto& n : shape().nodes)
        EXPECT_FALSE(seg::startSelected(*n) || seg::endSelected(*n));

    // A click on the curve inserts a point that the same click keeps.
    press(at(0.7f, 0.7f + 0.005f));
    // The remaining segment runs straight from 0 to 1, so the press is 0.005 x 546 = 2.7 pixels
    // above the curve and still counts as on it. The point is inserted at the press, before any
    // release.
    ASSERT_EQ(shape().getNumNodes(), 2)
        << model().hitPoint.kind << " " << shapetest::describe(shape());
    release(at(0.7f, 0.7f + 0.005f), false);
    EXPECT_EQ(shape().getNumNodes(), 2);
    model().runCommand(GuiCommandId::toolLinePencil);
    EXPECT_TRUE(model().pencilArmed) << "the click that added a point leaves the pencils free";
}

// Two short pencil strokes make the double click, which must not edit the first point (a double
// click there would loop the shape).
TEST_F(CurveEditorMouse, APencilsDoubleClickLeavesThePointsAlone)
{
    edit({{0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}});
    model().runCommand(GuiCommandId::toolLinePencil);
    ASSERT_TRUE(model().pencilArmed);
    // Kept for comparison, so the test does not depend on the value a fresh shape starts with.
    const bool looped = shape().LI;
    for (int click = 0; click < 2; ++click)
    {
        press(at(0.0f, 0.0f));
        release(at(0.0f, 0.0f), false);
    }
    editor->mouseDoubleClick(event(at(0.0f, 0.0f), 2));
    EXPECT_EQ(shape().LI, looped);
}

TEST_F(CurveEditorMouse, AFastStepPencilStrokeWritesEveryColumnItCrosses)
{
    edit({{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}});
    model().runCommand(GuiCommandId::toolStepPencil);
    ASSERT_TRUE(model().pencilArmed);
    // The stroke below is laid out for a grid of 16 columns. The editor's grid count is not set
    // here, so the test relies on its initial value.
    const float column = 1.0f / 16.0f;
    press(at(0.5f * column, 0.75f));
    EXPECT_EQ(shape().getNumNodes(), 1) << "a press alone draws nothing";
    EXPECT_NE(model().undoShape, nullptr);
    // The stroke jumps from the middle of column 0 (0.03125) to the middle of column 4 (0.28125)
    // with no event between, so columns 1 to 3 have to be filled in from the two end positions.
    dragTo(at(4.5f * column, 0.75f)); // four columns in one event
    for (int c = 0; c <= 4; ++c)
        EXPECT_NEAR(valueAt((float(c) + 0.5f) * column), 0.75f, 1e-3f) << "column " << c;
    // The middle of column 6 is 0.40625 and must still read 0.40625, its value on the original
    // diagonal.
    EXPECT_NEAR(valueAt(6.5f * column), 6.5f * column, 1e-3f) << "untouched";
    release(at(4.5f * column, 0.75f), true);
    EXPECT_FALSE(model().pencilStroke);
    EXPECT_TRUE(shapetest::engineValid(shape(), 1000));
}

// The picture follows the stroke: the tick after it publishes the drawn curve, so that the
// newest frame the render thread takes is never the line from before the stroke.
TEST_F(CurveEditorMouse, TheTickAfterALinePencilStrokePublishesTheDrawnCurve)
{
    window.setVisible(true);
    edit({{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}});
    // Ticks once before the stroke, so that a frame published here would show the old line and the
    // check below could catch it as stale.
    editor->timerCallback();
    model().runCommand(GuiCommandId::toolLinePencil);
    press(at(0.2f, 0.9f));
    // Steps of 0.05 are about 47 pixels each. Float rounding may drop the last step, but the
    // release at 0.8 ends the stroke there anyway.
    for (float x = 0.25f; x <= 0.8f; x += 0.05f)
        dragTo(at(x, 0.9f));
    release(at(0.8f, 0.9f), true);
    ASSERT_NEAR(valueAt(0.5f), 0.9f, 1e-2f) << shapetest::describe(shape());
    editor->timerCallback();

    std::unique_ptr<CurveEditorFrame> newest;
    // Drains the queue until pop returns null; the last frame taken is the newest one.
    while (auto f = editor->renderQueue().pop())
        newest = std::move(f);
    ASSERT_NE(newest, nullptr);
    const auto& points = newest->curve.points;
    ASSERT_EQ(points.size(), size_t(shape().getNumNodes()));
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Compared exactly, not within a tolerance: the frame has to carry the segments' own
        // coordinates, one entry per segment and in the same order.
        const EditableSegment& s = *shape().nodes[i];
        EXPECT_EQ(points[i].x0, s.x0) << i;
        EXPECT_EQ(points[i].y0, s.y0) << i;
        EXPECT_EQ(points[i].x1, s.x1) << i;
        EXPECT_EQ(points[i].y1, s.y1) << i;
    }
}

TEST_F(CurveEditorMouse, TheWheelStepsTheGridOnceItsAccumulatorPassesAWholeUnit)
{
    juce::MouseWheelDetails wheel{};
    // A delta of 0.125 adds 0.5. The accumulator goes from 0.5 to 1.0, which is not enough, then
    // to 1.5, which posts one step and leaves 0.5.
    wheel.deltaY = 0.125f;
    editor->mouseWheelMove(event(at(0.5f, 0.5f)), wheel);
    EXPECT_TRUE(seams.posted.empty()) << "0.5 + 0.5 is not above 1";
    editor->mouseWheelMove(event(at(0.5f, 0.5f)), wheel);
    EXPECT_EQ(seams.posted, std::vector<int>{GuiCommandId::wheelGridUp});
    EXPECT_EQ(model().wheelAccumulator, 0.5f);
    // Reversal flips the sign, and 0.25 is worth a whole unit: 0.5 falls to -0.5 and then to -1.5.
    // The step down is checked after both events.
    wheel.isReversed = true;
    wheel.deltaY = 0.25f;
    editor->mouseWheelMove(event(at(0.5f, 0.5f)), wheel);
    editor->mouseWheelMove(event(at(0.5f, 0.5f)), wheel);
    EXPECT_EQ(seams.posted.back(), GuiCommandId::wheelGridDown);
}

TEST_F(CurveEditorMouse, AVerticallyLockedBlockMoveTiltsOnlyPastItsDeadGround)
{
    edit({{0.0f, 0.2f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.2f}});
    selectBlock(0.25f, 0.75f);
    // Confirms that the breakpoint at 0.5 is inside the block and selected before the drag starts.
    ASSERT_TRUE(seg::startSelected(shape().node(1)));
    const auto p = at(0.5f, 0.5f);
    press(p);
    ASSERT_TRUE(shapeedit::isDragging(shape()));
    // This first drag settles the axis. With the vertical lock in place, the sideways pixels of
    // the later drags feed the tilt instead of moving the block.
    dragTo(p + juce::Point<float>(0.0f, 10.0f));
    ASSERT_EQ(model().axisLock, 2) << "10 down, 0 across: vertical";
    dragTo(p + juce::Point<float>(17.0f, 40.0f));
    EXPECT_EQ(model().tilt, 0.0f) << "13 x 17 = 221 is within 230.5";
    // Just the horizontal distance changes from the previous drag. 230.5 / 13 is about 17.7
    // pixels, so 17 stays level and 18 tilts, to the negative side for a move to the right.
    dragTo(p + juce::Point<float>(18.0f, 40.0f));
    EXPECT_LT(model().tilt, 0.0f) << "13 x 18 = 234";
    release(p + juce::Point<float>(18.0f, 40.0f), true);
    // The tilt belongs to the drag and returns to zero on release.
    EXPECT_EQ(model().tilt, 0.0f);
}

TEST_F(CurveEditorMouse, RepeatingABlockToTheRightFillsTheRestWithCopiesOfIt)
{
    edit({{0.0f, 0.0f, 0.5f, 0.5f, 0.25f, 0.0f},
          {0.25f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f},
          {0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f}});
    selectBlock(0.25f, 0.5f);
    // The grip lies 0.03 outside the block's right edge.
    const auto handle = at(0.53f, 0.95f); // the top-right grip
    press(handle);
    ASSERT_EQ(model().selectionZone, CurveEditorModel::zoneRepeatRight);
    ASSERT_EQ(model().blockDragZone, CurveEditorModel::zoneRepeatRight);
    // Half the curve width takes the block's end from 0.5 to 1.0, which leaves room for two copies
    // of the 0.25 wide block, at 0.5 and at 0.75.
    dragTo(handle + juce::Point<float>(0.5f * kCurveW, 0.0f));
    EXPECT_FLOAT_EQ(model().selectionEnd, 1.0f);
    for (float base : {0.5f, 0.75f})
    {
        // The block is a ramp from 0 to 1 over 0.25, so 0.05 into a copy reads 0.05 / 0.25 = 0.2,
        // the middle 0.5, and 0.2 into it 0.8. The samples avoid the copies' edges, where the
        // value jumps from 1 back to 0.
        EXPECT_NEAR(valueAt(base + 0.05f), 0.2f, 1e-3f) << base;
        EXPECT_NEAR(valueAt(base + 0.125f), 0.5f, 1e-3f) << base;
        EXPECT_NEAR(valueAt(base + 0.2f), 0.8f, 1e-3f) << base;
    }
    EXPECT_NEAR(valueAt(0.125f), 0.0f, 1e-3f) << "left of the block untouched";
    release(handle + juce::Point<float>(0.5f * kCurveW, 0.0f), true);
    EXPECT_TRUE(shapetest::engineValid(shape(), 1000));
}

TEST_F(CurveEditorMouse, ABlockMovedBackToWhereItStartedRestoresTheShapeExactly)
{
    edit({{0.0f, 0.1f, 0.5f, 0.5f, 0.25f, 0.3f},
          {0.25f, 0.3f, 0.2f, 0.8f, 0.5f, 0.9f},
          {0.5f, 0.9f, 0.5f, 0.5f, 1.0f, 0.4f}});
    // A copy taken before the block is selected or dragged, as the reference for the exact
    // comparison.
    const EditableShape original(shape());
    selectBlock(0.25f, 0.5f);
    const auto band = at(0.375f, 0.125f); // the lower band: move
    press(band);
    ASSERT_EQ(model().blockDragZone, CurveEditorModel::zoneMove);
    dragTo(band + juce::Point<float>(0.25f * kCurveW, 0.0f));
    EXPECT_FLOAT_EQ(model().selectionStart, 0.5f);
    EXPECT_FALSE(shapetest::sameGeometry(shape(), original));
    dragTo(band);
    // The drag has overwritten other parts of the curve on the way. Getting the same geometry back
    // means that a drag step may not build on the result of the step before it.
    EXPECT_TRUE(shapetest::sameGeometry(shape(), original)) << shapetest::describe(shape());
    EXPECT_FLOAT_EQ(model().selectionStart, 0.25f);
}

TEST_F(CurveEditorMouse, ExpandingABlockNeverMakesItNarrowerThanOneHundredth)
{
    edit({{0.0f, 0.2f, 0.5f, 0.5f, 1.0f, 0.8f}});
    selectBlock(0.25f, 0.5f);
    const auto handle = at(0.53f, 0.05f); // the bottom-right grip
    press(handle);
    ASSERT_EQ(model().blockDragZone, CurveEditorModel::zoneExpandRight);
    // 900 pixels are about 0.95 of the width, which would put the end near -0.45, far beyond the
    // start at 0.25. The end has to stop 0.01 after the start, and the start must not be pushed
    // along.
    dragTo(handle + juce::Point<float>(-900.0f, 0.0f));
    EXPECT_GE(model().selectionEnd - model().selectionStart, 0.01f - 1e-6f);
    EXPECT_FLOAT_EQ(model().selectionStart, 0.25f);
    EXPECT_TRUE(shapetest::engineValid(shape(), 1000));
}

TEST_F(CurveEditorMouse, AClickWithoutMovementInBlockSelectClearsTheSelection)
{
    edit({{0.0f, 0.2f, 0.5f, 0.5f, 1.0f, 0.8f}});
    selectBlock(0.25f, 0.5f);
    // The click lands at x 0.8, well outside the block.
    press(at(0.8f, 0.9f));
    release(at(0.8f, 0.9f), false);
    EXPECT_EQ(model().selectionStart, 0.0f);
    EXPECT_EQ(model().selectionEnd, 0.0f);
    EXPECT_EQ(model().selectionGhostFade, 1.0f);
    // The total includes the entry made by selectBlock.
    EXPECT_EQ(seams.count(GuiCommandId::blockSelectEntered), 2);
}
} // namespace
