// The main view's mouse: knob drags, wheel and double-clicks reach the host as gestures; switch,
// selector and shape presses post their commands and messages; hover help, lock editing, the
// about box, and a press that ends without its release.

#include "tests/gui/mainview/MainViewTestRig.h"

#include "engine/shapes/ChoiceQuantize.h"
#include "gui/shell/GuiCommandIds.h"
#include "plugin/appdata/UserLockFile.h"
#include "plugin/commands/CommandIds.h"

using namespace mainviewtest;

namespace
{
using Ids = std::vector<int>;
using Commands = std::vector<int32_t>;
} // namespace

// The expected values fix the drag scale: 86 pixels times 0.0058 gives 0.4988, while Shift or the
// right button uses 0.0001 a pixel, so 86 pixels give 0.0086. A drag that overshoots moves its
// base to the limit: from 0.9, 100 pixels up would reach 1.48 and stops at 1, and coming back one
// pixel gives 1 - 0.0058 = 0.9942 at once, with no dead travel to undo first.
TEST_F(Rig, KnobDragsFollowTheSensitivityAndRebaseAtTheTop)
{
    // Rig leaves floatEntry at -1 when the processor has no plain float parameter, and a knob
    // built with -1 would address no entry.
    ASSERT_GE(floatEntry, 0);
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        float steps; // element parameter 48
        float start;
        // Offsets count from the press point, not from the previous drag event, so -100 followed
        // by -99 is one pixel of downward movement. Negative is up.
        std::vector<float> drags; // pixels below the press, in order
        float expected;
    } cases[] = {
        {"86 up from 0", leftButton, 0.0f, 0.0f, {-86.0f}, 0.4988f},
        {"fine with Shift", shiftLeft, 0.0f, 0.0f, {-86.0f}, 0.0086f},
        {"fine with the right button", rightButton, 0.0f, 0.0f, {-86.0f}, 0.0086f},
        {"five steps: full range in 58 pixels", leftButton, 0.05f, 0.0f, {-58.0f}, 1.0f},
        {"five steps: half way in 29", leftButton, 0.05f, 0.0f, {-29.0f}, 0.5f},
        {"Shift does not slow a stepped knob", shiftLeft, 0.05f, 0.0f, {-58.0f}, 1.0f},
        {"past the top, then back down", leftButton, 0.0f, 0.9f, {-100.0f, -99.0f}, 0.9942f},
        {"below the bottom, then back up", leftButton, 0.0f, 0.1f, {100.0f, 99.0f}, 0.0058f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // add() returns the position in pending, so each case starts from an empty vector to make
        // k the index the view uses after install().
        pending.clear();
        const int k = addKnob("GAIN", floatEntry, c.start);
        // The step count is set on the pending element, before install() hands the list to the
        // view.
        pending[size_t(k)]->parameters[DisplayElements::paramStepCount] = c.steps;
        install();
        host.events.clear();
        const auto at = centre(k);
        press(at, c.mods);
        for (float dy : c.drags)
            drag(at, dy, c.mods);
        release(at, c.drags.back(), c.mods);
        EXPECT_NEAR(host.lastValue(), c.expected, 2e-4f);
        // Cases with two drag events still expect a single begin and a single end, so the whole
        // drag is one gesture to the host.
        EXPECT_EQ(host.count('b'), 1);
        EXPECT_EQ(host.count('e'), 1);
        EXPECT_EQ(entry(floatEntry).gestureActive.load(), 0);
    }
}

// No movement means no edit; the first whole pixel begins the gesture with the press value.
TEST_F(Rig, APressBeginsItsGestureOnlyAtTheFirstPixel)
{
    const int k = addKnob("GAIN", floatEntry, 0.3f);
    install();
    const auto at = centre(k);

    press(at);
    drag(at, 0.5f); // rounds to 0
    release(at, 0.5f);
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(commandIds().empty());

    // A still right press also leaves the host alone, but unlike the still left press it posts
    // elementEdited.
    press(at, rightButton);
    release(at, 0.0f, rightButton);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(posted(), Ids{GuiCommandId::elementEdited});

    press(at);
    drag(at, 1.0f);
    // Three events are needed before the indexing below: the begin, the press value 0.3 and the
    // moved value.
    ASSERT_GE(host.events.size(), 3u);
    EXPECT_EQ(host.events[0].what, 'b');
    EXPECT_EQ(host.events[1].what, 'v');
    EXPECT_FLOAT_EQ(host.events[1].value, 0.3f) << "begins with the press value";
    // One pixel down at the normal scale takes off 0.0058, so 0.3 becomes 0.2942.
    EXPECT_NEAR(host.lastValue(), 0.3f - 0.0058f, 1e-6f);
    EXPECT_EQ(entry(floatEntry).gestureActive.load(), 1);
    release(at, 1.0f);
    EXPECT_EQ(host.count('e'), 1);
    EXPECT_EQ(posted(), Ids{GuiCommandId::elementEdited});
}

// A view that is hidden (the shape editor opens over it) or destroyed (the editor closes) in the
// middle of a drag never sees the release: it ends the gesture itself.
TEST_F(Rig, AGestureEndsWhenTheViewLosesTheMouse)
{
    const int k = addKnob("GAIN", floatEntry, 0.3f);
    install();
    const auto at = centre(k);
    // "destroyed" has to stay last, since it leaves view null and no later round could press
    // anything.
    for (const char* how : {"hidden", "disabled", "destroyed"})
    {
        SCOPED_TRACE(how);
        if (view == nullptr)
            break;
        host.events.clear();
        press(at);
        drag(at, -10.0f);
        ASSERT_EQ(entry(floatEntry).gestureActive.load(), 1);
        if (juce::String(how) == "hidden")
            view->setVisible(false);
        else if (juce::String(how) == "disabled")
            view->setEnabled(false);
        else
            view.reset();
        // The parameters and the listener belong to the rig, not the view, so the end of the
        // gesture can be checked even after the view is gone.
        EXPECT_EQ(host.count('e'), 1);
        EXPECT_EQ(entry(floatEntry).gestureActive.load(), 0);
        if (view != nullptr)
        {
            EXPECT_FALSE(view->dragging.load());
            EXPECT_EQ(view->elements().activeElement, -1);
            // Both states are restored whichever one was changed, so the next round's press meets
            // a visible, enabled view.
            view->setVisible(true);
            view->setEnabled(true);
        }
    }

    // A momentary switch held while the view goes is let go.
    view = std::make_unique<VEXO_OPENGL_FINAL_FX>();
    // The rig's constructor prepared only the first view. This one needs the same bounds, because
    // centreOf() scales by viewW and viewH, and the host parameters, because the switch addresses
    // floatEntry.
    parent.addAndMakeVisible(*view);
    view->setBounds(0, 0, viewW, viewH);
    view->setHostParameters(processor.hostParameters);
    pending.clear();
    add(makeElement("HOLD", DisplayElements::kindSwitch, 0.5f, 0.1f, 0.1f, 0.2f, floatEntry));
    install();
    press(centreOf(element(0)));
    EXPECT_FLOAT_EQ(host.lastValue(), 1.0f);
    // No mouseUp follows the press; hiding the view alone must send the 0 that a release would
    // have sent.
    view->setVisible(false);
    EXPECT_FLOAT_EQ(host.lastValue(), 0.0f);
}

TEST_F(Rig, WheelStepsAContinuousKnobOnlyWhenEnabled)
{
    const int k = addKnob("GAIN", floatEntry, 0.5f);
    install();
    const auto at = centre(k);
    // Sends a purely vertical wheel movement at the knob's centre, neither reversed, smooth nor
    // inertial.
    const auto wheel = [&](float dy, juce::ModifierKeys mods)
    {
        juce::MouseWheelDetails w{0.0f, dy, false, false, false};
        view->mouseWheelMove(testsupport::mouseAt(*view, at, mods), w);
    };
    wheel(0.1f, {});
    EXPECT_TRUE(host.events.empty()) << "the wheel preference is off by default";

    view->applySetting(prefMouseWheel, true);
    wheel(0.1f, {});
    // A wheel delta of 0.1 moves the knob by 0.01665, and Shift below cuts that to a tenth,
    // 0.001665.
    EXPECT_NEAR(host.lastValue(), 0.5f + 0.01665f, 1e-6f);
    // Puts the knob back so that the Shift step is measured from 0.5 too, not from the result of
    // the first step.
    element(k).positions[0] = 0.5f;
    wheel(0.1f, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR(host.lastValue(), 0.5f + 0.001665f, 1e-6f);
    EXPECT_EQ(view->wheelIndicatorElement.load(), k);
    EXPECT_FLOAT_EQ(view->wheelIndicatorLevel.load(), 4.0f);
}

// Note knobs count in 127ths and move by 12: 60 goes to 72 or 48, 115 + 12 lands exactly on 127,
// and 5 - 12 stops at 0. The pitch knob moves by a quarter of its range from its side sectors and
// restores its default from the top one.
TEST_F(Rig, DoubleClicksRestoreOrStepByOctavesAndSectors)
{
    // The three knobs are 0.1 wide and start at 0.1, 0.4 and 0.7, so they do not overlap and a
    // click belongs to one of them.
    const int note = addKnob("NOTE:A", floatEntry, 60.0f / 127.0f, 0.1f);
    const int pitch = addKnob("P:PITCH24", floatEntry, 0.5f, 0.4f);
    const int plain = addKnob("GAIN", floatEntry, 0.5f, 0.7f);
    install();
    // The defaults 0.2 and 0.35 match none of the stepped results, so a restore cannot be mistaken
    // for a step.
    element(pitch).defaultPosition = 0.2f;
    element(plain).defaultPosition = 0.35f;
    struct Case
    {
        const char* what;
        int knob;
        float start;
        // Pixels from the knob's centre, with negative y above it. A knob here is 100 by 100
        // pixels, so 10 pixels stay well inside.
        juce::Point<float> offset;
        float expected;
        // Gesture begins expected: the pitch steps are bracketed by a gesture, while note steps
        // and restored defaults arrive as bare values.
        int gestures;
    } cases[] = {
        {"note 60, right half", note, 60.0f / 127.0f, {10, 0}, 72.0f / 127.0f, 0},
        {"note 60, left half", note, 60.0f / 127.0f, {-10, 0}, 48.0f / 127.0f, 0},
        {"note 115 up", note, 115.0f / 127.0f, {10, 0}, 1.0f, 0},
        {"note 5 down", note, 5.0f / 127.0f, {-10, 0}, 0.0f, 0},
        {"pitch, top sector: default", pitch, 0.5f, {2, -10}, 0.2f, 0},
        {"pitch, right sector", pitch, 0.5f, {10, 2}, 0.75f, 1},
        {"pitch, centre counts as right", pitch, 0.5f, {0, 0}, 0.75f, 1},
        {"pitch, left sector", pitch, 0.5f, {-10, 2}, 0.25f, 1},
        {"plain knob: default", plain, 0.9f, {10, 0}, 0.35f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        element(c.knob).positions[0] = c.start;
        host.events.clear();
        view->mouseDoubleClick(testsupport::mouseAt(*view, centre(c.knob) + c.offset));
        EXPECT_NEAR(host.lastValue(), c.expected, 1e-6f);
        EXPECT_EQ(host.count('b'), c.gestures);
        // commandIds() also empties the queue, so the next case sees just its own command.
        EXPECT_EQ(commandIds(), Commands{CommandId::resetValueTexts});
    }
}

// A selector of 4 columns, 2 rows and 2 extra cells sets j / 9 for its j-th cell; single
// switches latch or spring back.
TEST_F(Rig, SwitchesAndSelectorsSetTheirValues)
{
    auto* sel =
        makeElement("MODE", DisplayElements::kindSwitch, 0.1f, 0.1f, 0.4f, 0.6f, floatEntry);
    // The counts are stored as fractions of nine. Note the difference: 3.5 and 1.5 ninths give 4
    // columns and 2 rows, but 2.5 ninths give 2 extra cells.
    sel->parameters[16] = 3.5f / 9.0f; // 4 columns
    sel->parameters[17] = 1.5f / 9.0f; // 2 rows
    sel->parameters[15] = 2.5f / 9.0f; // 2 extra cells
    const int s = add(sel);
    auto* latch =
        makeElement("LATCH", DisplayElements::kindSwitch, 0.6f, 0.1f, 0.1f, 0.2f, floatEntry);
    // Parameter 13 turns a switch into a latch. PUSH below does not set it and springs back.
    latch->parameters[13] = 1.0f;
    const int l = add(latch);
    const int m =
        add(makeElement("PUSH", DisplayElements::kindSwitch, 0.8f, 0.1f, 0.1f, 0.2f, floatEntry));
    install();

    // The cell positions come from the layout function itself: 4 * 2 grid cells plus 2 extra make
    // 10, and the last index, 9, is the divisor of the values.
    const auto cells = DisplayElements::layoutElementGrid(element(s), 4, 2, 2, 0.0f, 0.0f);
    ASSERT_EQ(cells->size(), 10u);
    for (size_t j = 0; j < cells->size(); ++j)
    {
        host.events.clear();
        // The press has no release, so both the begin and the end counted below come from the
        // press itself.
        press(centreOf(*(*cells)[j]));
        EXPECT_NEAR(host.lastValue(), float(j) / 9.0f, 1e-6f) << "cell " << j;
        EXPECT_EQ(host.count('b'), 1);
        EXPECT_EQ(host.count('e'), 1);
    }
    // One command for each of the ten cell presses; reading them also empties the queue.
    EXPECT_EQ(commandIds().size(), cells->size());

    press(centre(l));
    EXPECT_FLOAT_EQ(host.lastValue(), 1.0f);
    release(centre(l), 0.0f);
    EXPECT_FLOAT_EQ(element(l).positions[0], 1.0f) << "a latch holds after the release";
    press(centre(l));
    EXPECT_FLOAT_EQ(host.lastValue(), 0.0f);
    release(centre(l), 0.0f);

    // Drops the ids posted by the selector and the latch, so the last check sees those of PUSH
    // alone, one for its press and one for its release.
    posted();
    press(centre(m));
    EXPECT_FLOAT_EQ(host.lastValue(), 1.0f);
    release(centre(m), 0.0f);
    EXPECT_FLOAT_EQ(host.lastValue(), 0.0f);
    EXPECT_EQ(posted(), (Ids{GuiCommandId::elementEdited, GuiCommandId::elementEdited}));
}

TEST_F(Rig, ShapePressesSelectTheirGeneratorWhileTheAudioRuns)
{
    const int shape = add(makeElement("LFO", DisplayElements::kindShape, 0.1f, 0.1f, 0.3f, 0.5f));
    const int locked =
        add(makeElement("X:NoEdit:", DisplayElements::kindShape, 0.5f, 0.1f, 0.3f, 0.5f));
    install();

    press(centre(shape));
    CommandBatch b;
    takeCommands(b);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->id, CommandId::select);
    // makeElement() gives its elements level 7 and number 3, which reappear here as the second and
    // fourth parts of the address.
    EXPECT_EQ(b[0]->address, (GeneratorAddress{0, 7, 0, 3}));
    // takeCommands() moves the records out of the view, which leaves the test to free them.
    discardUnseenBatch(b);
    EXPECT_EQ(posted(), (Ids{GuiCommandId::elementSelected, GuiCommandId::elementEdited}));

    press(centre(shape), rightButton);
    EXPECT_EQ(commandIds(), Commands{CommandId::selectForBlockEdit});
    posted();

    press(centre(locked));
    EXPECT_TRUE(commandIds().empty()) << ":NOEDIT: in any case is skipped";

    view->setAudioRunning(false);
    // 0.7 is the level the hint rests at; a refused press lifts it to 1.
    view->audioHintLevel = 0.7f;
    press(centre(shape));
    EXPECT_TRUE(commandIds().empty());
    EXPECT_TRUE(posted().empty());
    EXPECT_FLOAT_EQ(view->audioHintLevel.load(), 1.0f);
}

TEST_F(Rig, HoverHelpFollowsThePointer)
{
    const int a =
        add(makeElement("A::first help", DisplayElements::kindShape, 0.1f, 0.1f, 0.2f, 0.5f));
    const int b = add(makeElement("B", DisplayElements::kindSwitch, 0.5f, 0.1f, 0.2f, 0.5f));
    install();
    move(centre(a));
    EXPECT_EQ(posted(), Ids{GuiCommandId::helpTextChanged});
    EXPECT_EQ(view->hoverText, "first help");
    move(centre(a) + juce::Point<float>(5, 5));
    EXPECT_TRUE(posted().empty()) << "same element";
    // The pointer goes straight from A to B, so the hovered element changes although no message is
    // posted.
    move(centre(b));
    EXPECT_TRUE(posted().empty()) << "no \"::\": hovered without a message";
    EXPECT_EQ(view->hoverElement, b);
    // Both elements end by x = 700, so this point lies over neither, and leaving them clears the
    // help text with a message.
    move({990.0f, 390.0f});
    EXPECT_EQ(posted(), Ids{GuiCommandId::helpTextChanged});
    EXPECT_EQ(view->hoverText, "");
    EXPECT_EQ(view->hoverElement, -1);
}

TEST_F(Rig, TheAboutBoxTakesEveryPress)
{
    const int shape = add(makeElement("LFO", DisplayElements::kindShape, 0.1f, 0.1f, 0.3f, 0.5f));
    install();
    view->toggleAboutBox();
    // The box's opacity rises in the tick, so time has to pass before the presses below find it
    // showing.
    tick(100);
    ASSERT_GT(view->aboutOpacity.load(), 0.0f);

    // The link is in the top right corner. Opening it calls the rig's openMakerPage hook, which
    // just counts, and leaves the box open.
    move({990.0f, 2.0f});
    EXPECT_TRUE(view->aboutLinkHover);
    press({990.0f, 2.0f});
    EXPECT_EQ(pagesOpened, 1);
    EXPECT_TRUE(view->aboutBoxShown);

    move(centre(shape));
    EXPECT_FALSE(view->aboutLinkHover);
    press(centre(shape));
    EXPECT_FALSE(view->aboutBoxShown) << "a press outside the link closes the box";
    EXPECT_TRUE(commandIds().empty()) << "and reaches no element";
}

// In lock-edit mode a still press toggles the element's lock flag and writes the lock file; a
// knob that is dragged is edited as usual.
TEST_F(Rig, LockEditModeTogglesLocksOnStillPresses)
{
    const int k = addKnob("GAIN", floatEntry, 0.3f);
    const int shape = add(makeElement("LFO", DisplayElements::kindShape, 0.5f, 0.1f, 0.3f, 0.5f));
    install();
    view->lockModeFlags[VEXO_OPENGL_FINAL_FX::lockEditMode] = true;
    // The flags are compared with their own starting state, so the test does not depend on what
    // they hold at first.
    const bool before = view->userLockFlags[k];
    const bool shapeBefore = view->userLockFlags[shape];

    press(centre(k));
    release(centre(k), 0.0f);
    EXPECT_NE(view->userLockFlags[k], before);
    EXPECT_TRUE(host.events.empty());
    const juce::String file = userLockFile(processor.appFolders()).loadFileAsString();
    // The file holds one character per flag in element order; the length is checked before file[k]
    // is read.
    ASSERT_EQ(file.length(), numUserLockFlags);
    EXPECT_EQ(file[k], view->userLockFlags[k] ? '1' : '0');

    // A shape toggles on the press alone, with no release needed.
    press(centre(shape));
    EXPECT_NE(view->userLockFlags[shape], shapeBefore);
    EXPECT_TRUE(commandIds().empty()) << "no selection in lock-edit mode";

    press(centre(k));
    drag(centre(k), -20.0f);
    release(centre(k), -20.0f);
    // The still press above logged nothing, so this one begin belongs to the drag.
    EXPECT_EQ(host.count('b'), 1);

    // A still right press just marks the menu as pending; the next timer tick is what shows it.
    press(centre(k), rightButton);
    release(centre(k), 0.0f, rightButton);
    EXPECT_TRUE(view->lockMenuPending);
}

// A new, shorter list may arrive during a drag: the release still ends the gesture.
TEST_F(Rig, AReleaseAfterTheListWentEndsTheGesture)
{
    const int k = addKnob("GAIN", floatEntry, 0.3f);
    install();
    const auto at = centre(k);
    press(at);
    drag(at, -10.0f);
    ASSERT_EQ(entry(floatEntry).gestureActive.load(), 1);
    std::vector<NodeViewState*> none;
    view->setElementList(none);
    // The empty list takes effect when the render queue is drained, so from here index k no longer
    // names an element and the release has to end the gesture without looking the knob up in the
    // list.
    view->drainRenderQueue();
    release(at, -10.0f);
    EXPECT_EQ(host.count('e'), 1);
    EXPECT_EQ(entry(floatEntry).gestureActive.load(), 0);
    EXPECT_FALSE(view->dragging.load());
}
