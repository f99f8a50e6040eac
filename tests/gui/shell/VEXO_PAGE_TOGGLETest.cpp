// The settings and help toggles: what two clicks post, the face after a click, and the gear's
// turn, which counts the time away from the button.

#include "gui/shell/VEXO_PAGE_TOGGLE.h"

#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

TEST(PageToggles, TwoClicksPostOnThenOffAndTheFaceShowsTheNewStateUnhovered)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_PREFERENCE_SHOW settings;
    VEXO_HELP_SHOW help;
    struct Case
    {
        VEXO_PAGE_TOGGLE* button;
        int on, off;
    };
    for (const auto& c : {Case{&settings, GuiCommandId::settingsOn, GuiCommandId::settingsOff},
                          Case{&help, GuiCommandId::helpOn, GuiCommandId::helpOff}})
    {
        // Each button gets a new parent, so the recorded ids belong to that button alone.
        testsupport::RecordingParent parent;
        parent.setSize(100, 100);
        parent.addAndMakeVisible(*c.button);
        c.button->setBounds(0, 0, 40, 40);
        const auto at = testsupport::mouseAt(*c.button, {20.0f, 20.0f});
        c.button->mouseEnter(at);
        // Hovered while off. The colour after the press differs from the hovered one seen later,
        // although the pointer has not left.
        EXPECT_EQ(c.button->faceColour().getARGB(), 0xff808080u);
        c.button->mouseDown(at);
        EXPECT_TRUE(c.button->isOn);
        EXPECT_EQ(c.button->faceColour().getARGB(), 0xffd3d3d3u);
        // Leaving and entering again brings the hover face back, now in its brighter version for
        // the on state.
        c.button->mouseExit(at);
        c.button->mouseEnter(at);
        EXPECT_EQ(c.button->faceColour().getARGB(), 0xfff8f8f8u);
        c.button->mouseDown(at);
        EXPECT_FALSE(c.button->isOn);
        // The clicks post their ids asynchronously, so the loop has to run before the parent has
        // anything to compare.
        testsupport::runMessageLoopFor(15);
        EXPECT_EQ(parent.ids, (std::vector<int>{c.on, c.off}));
        // The buttons outlive the parent, which is destroyed at the end of each pass, so the child
        // is detached first.
        parent.removeChildComponent(c.button);
    }
}

TEST(PageToggles, GearTurnsWhileHoveredAndCatchesUpOnReturn)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_PREFERENCE_SHOW settings;
    settings.setBounds(0, 0, 40, 40);
    const auto at = testsupport::mouseAt(settings, {20.0f, 20.0f});
    settings.mouseEnter(at);
    // t runs from 0 to 990, which makes 34 steps or 1.02 s. At 2.5 per second the angle reaches
    // 2.55.
    for (int t = 0; t < 1000; t += 30)
    {
        clock.advance(30);
        settings.step();
    }
    EXPECT_NEAR(settings.gearAngle, 2.5f * 1.02f, 1e-4f); // 34 steps of 30 ms
    settings.mouseExit(at);
    const float kept = settings.gearAngle;
    clock.advance(4000);
    // Time passing without a step leaves the angle alone.
    EXPECT_EQ(settings.gearAngle, kept);
    settings.mouseEnter(at);
    clock.advance(30);
    // This single step covers the 4000 ms away plus the 30 ms since the return, so the angle grows
    // by 2.5 * 4.03 = 10.075. It is compared without wrapping to a full turn, and a reduced angle
    // would fail.
    settings.step();
    EXPECT_NEAR(settings.gearAngle, kept + 2.5f * 4.03f, 1e-3f);
}
