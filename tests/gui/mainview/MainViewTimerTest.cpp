// The main view's tick (fades over a long gap, held flashes, the list request), its two menus
// answered through the dialog hook, and the settings it applies.

#include "tests/gui/mainview/MainViewTestRig.h"

#include "gui/shell/GuiCommandIds.h"
#include "plugin/appdata/Preferences.h"
#include "plugin/appdata/UserLockFile.h"
#include "plugin/commands/CommandIds.h"

using namespace mainviewtest;

namespace
{
using Ids = std::vector<int>;

std::unique_ptr<Shape> twoSegments()
{
    auto s = std::make_unique<Shape>();
    s->segments.clear();
    s->segments.emplace_back(ShapeSegment(0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f));
    s->segments.emplace_back(ShapeSegment(0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f));
    s->ST = 0.25f;
    s->SP = 2.0f;
    return s;
}

class Menus : public Rig
{
protected:
    AnsweringDialogs dialogs;
    int source = -1;
    int destination = -1;

    // A morph source knob and a destination panel holding `shapes` shapes.
    void morphPair(int shapes, float sourceValue)
    {
        source = addKnob("SRC MorphMenuSrc1", floatEntry, sourceValue);
        auto* d =
            makeElement("DEST MORPHMENUDST1", DisplayElements::kindShape, 0.5f, 0.1f, 0.3f, 0.5f);
        d->shape = twoSegments();
        d->shapeCount = shapes;
        destination = add(d);
        install();
    }
    // A right click without movement on the source, then the tick that shows the menu.
    void askMorph()
    {
        press(centre(source), rightButton);
        release(centre(source), 0.0f, rightButton);
        ASSERT_TRUE(view->morphMenuPending);
        tick();
        ASSERT_EQ(dialogs.pendingCount(), 1);
        ASSERT_EQ(dialogs.oldest().menuItems,
                  juce::StringArray({"INSERT THIS MORPH", "START WITH THIS MORPH"}));
    }
};

bool itemEnabled(const juce::PopupMenu& m, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(m); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isEnabled;
    return false;
}
} // namespace

TEST_F(Menus, InsertingAMorphPostsThePositionOfTheSourceValue)
{
    struct Case
    {
        int shapes;
        float sourceValue;
        int position;
    } cases[] = {{4, 0.5f, 1}, {1, 0.5f, 0}, {4, 1.0f, 2}, {4, 0.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shapes << " shapes at " << c.sourceValue);
        pending.clear();
        morphPair(c.shapes, c.sourceValue);
        askMorph();
        dialogs.answer(VEXO_OPENGL_FINAL_FX::itemInsertMorph);
        CommandBatch b;
        takeCommands(b);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0]->id, CommandId::insertShape);
        EXPECT_EQ(b[0]->ints[0], c.position);
        EXPECT_EQ(b[0]->address, (GeneratorAddress{0, 7, 0, 3}));
        auto* payload = dynamic_cast<ShapePayload*>(recordPayloadOf(b[0]->object));
        ASSERT_NE(payload, nullptr);
        ASSERT_EQ(payload->shape->getNumSegments(), 2);
        EXPECT_FLOAT_EQ(payload->shape->segments[1].y0, 1.0f);
        EXPECT_FLOAT_EQ(payload->shape->ST, 0.25f);
        EXPECT_FLOAT_EQ(payload->shape->SP, 2.0f);
        EXPECT_FALSE(payload->shape->LI);
        discardUnseenBatch(b);
        EXPECT_EQ(view->morphShape, nullptr);
        posted();
    }
}

// Cancel, a dismissed menu and a view closed with its menu open all free the offered shape
// (the sanitizer build's leak check sees any that stays).
TEST_F(Menus, StartWithThisMorphAsksFirstAndCancelPostsNothing)
{
    morphPair(4, 0.5f);
    askMorph();
    dialogs.answer(VEXO_OPENGL_FINAL_FX::itemStartWithMorph);
    ASSERT_EQ(dialogs.pendingCount(), 1);
    EXPECT_EQ(dialogs.oldest().title, "Delete All Current Shapes ?");
    EXPECT_EQ(dialogs.oldest().text,
              "Delete All Current Shapes, and start with this morph shape ?");
    dialogs.answer(0);
    EXPECT_TRUE(view->queuedCommands().empty());
    EXPECT_EQ(view->morphShape, nullptr);

    askMorph();
    dialogs.answer(VEXO_OPENGL_FINAL_FX::itemStartWithMorph);
    dialogs.answer(1);
    ASSERT_EQ(view->queuedCommands().size(), 1u);
    EXPECT_EQ(view->queuedCommands()[0]->id, CommandId::replaceLibrary);
    CommandBatch b;
    takeCommands(b);
    discardUnseenBatch(b);

    askMorph();
    dialogs.answer(0);
    EXPECT_TRUE(view->queuedCommands().empty());
    EXPECT_EQ(view->morphShape, nullptr);

    askMorph();
    view.reset(); // the menu's answer never comes
}

// With asynchronous menus the press that closes one may never reach the view: only a press
// while the menu is open is swallowed, never a later one.
TEST_F(Menus, OnlyAPressWhileTheMenuIsOpenIsSwallowed)
{
    morphPair(4, 0.5f);
    askMorph();
    press(centre(destination));
    EXPECT_TRUE(view->queuedCommands().empty()) << "the dismissing press";
    dialogs.answer(0);
    press(centre(destination));
    EXPECT_EQ(view->queuedCommands().size(), 1u);
    CommandBatch b;
    takeCommands(b);
    discardUnseenBatch(b);

    askMorph();
    dialogs.answer(0); // dismissed without a press reaching the view
    press(centre(destination));
    EXPECT_EQ(view->queuedCommands().size(), 1u) << "the next press is not eaten";
}

TEST_F(Menus, LockMenuLocksAllOrNoneOrLeavesTheMode)
{
    const int sw = add(makeElement("SW", DisplayElements::kindSwitch, 0.1f, 0.1f, 0.1f, 0.2f));
    install();
    EXPECT_FALSE(
        itemEnabled(VEXO_OPENGL_FINAL_FX::lockMenu(false), VEXO_OPENGL_FINAL_FX::itemExitLockMode));
    EXPECT_TRUE(
        itemEnabled(VEXO_OPENGL_FINAL_FX::lockMenu(true), VEXO_OPENGL_FINAL_FX::itemExitLockMode));

    view->lockModeFlags[VEXO_OPENGL_FINAL_FX::lockEditMode] = true;
    struct Case
    {
        int item;
        char flag;
        Ids posted;
    } cases[] = {
        {VEXO_OPENGL_FINAL_FX::itemLockAll, '1', {GuiCommandId::pageLast}},
        {VEXO_OPENGL_FINAL_FX::itemLockNone, '0', {GuiCommandId::pageLast}},
        {VEXO_OPENGL_FINAL_FX::itemExitLockMode, '0', {GuiCommandId::pageNone}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        press(centre(sw), rightButton);
        tick();
        ASSERT_EQ(dialogs.pendingCount(), 1);
        auto items = dialogs.oldest().menuItems;
        items.removeEmptyStrings();
        EXPECT_EQ(items, juce::StringArray({"Lock All", "Lock None", "Exit Lock Mode"}));
        dialogs.answer(c.item);
        EXPECT_EQ(
            userLockFile(processor.appFolders()).loadFileAsString(),
            juce::String::repeatedString(juce::String::charToString(c.flag), numUserLockFlags));
        EXPECT_EQ(posted(), c.posted);
        EXPECT_FALSE(view->ignoreNextPress);
    }
}

// A view hidden for a minute sees the whole gap on its first visible tick: every fade ends
// there. While hidden it does nothing at all.
TEST_F(Rig, AfterALongGapEveryFadeEndsInOneTick)
{
    const int a = addKnob("A", floatEntry, 0.2f);
    install();
    element(a).flash = 3.0f;
    view->toggleAboutBox();
    view->wheelIndicatorLevel = 4.0f;
    view->wheelIndicatorOn = true;
    view->wheelIndicatorElement = a;
    view->lockModeFlags[1] = true;
    view->updateMarker = 150;
    view->dragLevelB = 1.0f;

    view->setVisible(false);
    clock.advance(60000);
    view->timerTick();
    EXPECT_FLOAT_EQ(view->aboutOpacity.load(), 0.0f) << "a hidden view does not tick";
    view->setVisible(true);
    tick();
    EXPECT_FLOAT_EQ(view->aboutOpacity.load(), 1.0f);
    EXPECT_FLOAT_EQ(view->wheelIndicatorLevel.load(), 0.0f);
    EXPECT_FALSE(view->wheelIndicatorOn.load());
    EXPECT_EQ(view->wheelIndicatorElement.load(), -1);
    EXPECT_FLOAT_EQ(view->audioHintLevel.load(), 0.7f);
    EXPECT_FLOAT_EQ(view->lockModeFades[1].load(), 1.0f);
    EXPECT_FLOAT_EQ(view->lockModeFades[0].load(), 0.0f);
    EXPECT_FLOAT_EQ(view->updateHintLevel.load(), 1.0f);
    EXPECT_FLOAT_EQ(view->dragLevelB.load(), 0.0f);
    EXPECT_FLOAT_EQ(element(a).flash, 0.0f);
}

TEST_F(Rig, ADraggedElementsFlashHolds)
{
    const int a = addKnob("A", floatEntry, 0.2f, 0.1f);
    const int b = addKnob("B", floatEntry, 0.2f, 0.5f);
    install();
    press(centre(a));
    drag(centre(a), -5.0f);
    element(a).flash = 1.0f;
    element(b).flash = 1.0f;
    tick(100);
    EXPECT_FLOAT_EQ(element(a).flash, 1.0f);
    EXPECT_NEAR(element(b).flash, 1.0f - 0.31f, 1e-5f);
    release(centre(a), -5.0f);
    tick(100);
    EXPECT_NEAR(element(a).flash, 1.0f - 0.31f, 1e-5f);
}

TEST_F(Rig, WithoutAListTheViewAsksForOneEvery31Ticks)
{
    int asked = 0;
    for (int t = 0; t < 62; ++t)
    {
        tick();
        for (int32_t id : commandIds())
            asked += id == CommandId::requestNodeViews ? 1 : 0;
    }
    EXPECT_EQ(asked, 2);

    addKnob("A", floatEntry, 0.2f);
    install();
    for (int t = 0; t < 62; ++t)
        tick();
    EXPECT_TRUE(commandIds().empty());
}

// Indexes 0 and 1 write the one render-mode switch: whichever came last decides, and the next
// tick hands it to the OpenGL context. Without continuous repainting a frame is drawn only when
// the processor's tick asks for one.
TEST_F(Rig, SettingsSetTheRenderModeAndTheSwitches)
{
    struct Case
    {
        std::vector<std::pair<int, bool>> applied;
        bool continuous;
    } cases[] = {
        {{{prefAllowEscKey, true}, {prefOpenGLFast, false}}, false}, // opening: index 1 last
        {{{prefAllowEscKey, false}, {prefOpenGLFast, true}}, true},
        {{{prefOpenGLFast, true}, {prefAllowEscKey, false}}, false}, // 548 for index 0 OFF
        {{{prefOpenGLFast, false}, {prefAllowEscKey, true}}, true},
    };
    for (const auto& c : cases)
    {
        for (const auto& [index, on] : c.applied)
            view->applySetting(index, on);
        EXPECT_EQ(view->continuousRepaint.load(), c.continuous);
        const int before = view->triggeredFrames;
        tick();
        EXPECT_GT(view->triggeredFrames, before) << "the mode change draws a frame";
        const int settled = view->triggeredFrames;
        tick();
        EXPECT_EQ(view->triggeredFrames, settled) << "no request, no frame";
        view->requestFrame();
        tick();
        EXPECT_EQ(view->triggeredFrames, settled + (c.continuous ? 0 : 1));
    }

    const int repaints = view->overlayRepaints;
    view->applySetting(prefOpenGLActive, false);
    view->applySetting(prefOpenGLActive, true);
    EXPECT_EQ(view->overlayRepaints, repaints + 2);
    EXPECT_TRUE(view->continuousRepaint.load());

    for (int index : {prefMouseWheel, prefMouseHide, prefShowAnimation, prefWaveform})
        view->applySetting(index, index == prefMouseWheel || index == prefMouseHide);
    EXPECT_TRUE(view->mouseWheelEnabled);
    EXPECT_TRUE(view->mouseHideEnabled);
    EXPECT_FALSE(view->animation.load());
    EXPECT_FALSE(view->waveform.load());
    view->applySetting(12, false); // out of range: ignored
    view->applySetting(-1, false);

    view->toggleAboutBox();
    view->toggleAboutBox();
    EXPECT_FALSE(view->aboutBoxShown);
}

// With the pointer hidden during a drag, the tick after the release puts it back where the
// knob was pressed.
TEST_F(Rig, AHiddenPointerDragEndsAtThePressPoint)
{
    const int k = addKnob("A", floatEntry, 0.2f);
    install();
    view->applySetting(prefMouseHide, true);
    press(centre(k));
    drag(centre(k), -40.0f);
    release(centre(k), -40.0f);
    EXPECT_TRUE(pointerMoves.empty());
    tick();
    ASSERT_EQ(pointerMoves.size(), 1u);
    EXPECT_EQ(pointerMoves[0], view->localPointToGlobal(centre(k)).roundToInt());
    tick();
    EXPECT_EQ(pointerMoves.size(), 1u);
}
