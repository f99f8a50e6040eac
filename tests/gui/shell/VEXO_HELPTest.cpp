// The help line: which texts it takes, how fast they cross-fade and fade, the panel style's
// click, and the "?" ripple's run after switching help on.

#include "gui/shell/VEXO_HELP.h"

#include "gui/shell/GuiClock.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
// Steps the line every 10 ms for `ms` milliseconds, as its timer would.
void run(VEXO_HELP& help, SteppedGuiClock& clock, int ms)
{
    // A length that is no multiple of tickMs is rounded up to a whole number of steps.
    for (int t = 0; t < ms; t += VEXO_HELP::tickMs)
    {
        // The clock moves before the step, so the first step already sees a full tick of elapsed
        // time.
        clock.advance(VEXO_HELP::tickMs);
        help.step();
    }
}
} // namespace

TEST(HelpLine, TextsAreTakenByIdAndAWithdrawalClearsTheId)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_HELP help;

    help.setText("A", 3);
    help.setText("B", 3);
    // The second call carries the id already held, so its text is ignored even though it differs.
    EXPECT_EQ(help.getCurrentText(), "A");

    run(help, clock, 300);
    help.setText("", -1);
    EXPECT_FALSE(help.getHasText());
    // Withdrawing leaves the old text in place, which gives the fade-out something to draw. Id 3
    // is accepted again below because the withdrawal dropped it.
    EXPECT_EQ(help.getCurrentText(), "A");
    help.setText("y", 3);
    EXPECT_EQ(help.getCurrentText(), "y");
    EXPECT_EQ(help.getPreviousText(), "A");
    EXPECT_FLOAT_EQ(help.getCrossFade(), 1.0f);
    EXPECT_TRUE(help.getHasText());
}

TEST(HelpLine, CrossFadeAndVisibilityFollowTheClock)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_HELP help;
    help.setActive(true);
    help.setText("x", 1);

    run(help, clock, 200);
    EXPECT_GT(help.getCrossFade(), 0.0f); // 1 / 4.9 s is a little over 200 ms
    // Visibility climbs by 2 per second: 200 ms give 0.4, and the 510 ms reached further down
    // would give 1.02 and are held at 1.
    EXPECT_NEAR(help.getTextVisibility(), 0.4f, 1e-4f);
    run(help, clock, 10);
    EXPECT_EQ(help.getCrossFade(), 0.0f);

    run(help, clock, 300);
    EXPECT_EQ(help.getTextVisibility(), 1.0f);
    help.setText("", -1);
    run(help, clock, 250);
    EXPECT_NEAR(help.getTextVisibility(), 0.5f, 1e-4f);
    run(help, clock, 260);
    EXPECT_EQ(help.getTextVisibility(), 0.0f);

    // The ripple runs 1 / 0.65 s after switching on, and stands still once switched off.
    help.setActive(true);
    // 1020 ms have passed since the first setActive(true), so this bound holds only if the second
    // call restarts the ripple. 1530 ms times 0.65 per second is 0.9945; 20 ms more would be
    // 1.0075, which is capped at 1.
    run(help, clock, 1530);
    EXPECT_LT(help.getPulse(), 1.0f);
    run(help, clock, 20);
    EXPECT_EQ(help.getPulse(), 1.0f);
    help.setActive(false);
    EXPECT_EQ(help.getPulse(), 0.0f);
}

TEST(HelpLine, PanelClickHidesTheTextWhileItStillCrossFades)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_HELP help;
    help.panelStyle = true;
    help.setBounds(0, 0, 200, 30);
    // This click comes before there is a text, and the hidden state it sets must outlast both
    // setActive and setText.
    help.mouseDown(testsupport::mouseAt(help, {5.0f, 5.0f}));
    help.setActive(true);

    help.setText("x", 1);
    run(help, clock, 100);
    EXPECT_LT(help.getCrossFade(), 1.0f);
    EXPECT_EQ(help.getTextVisibility(), 0.0f);

    help.mouseDown(testsupport::mouseAt(help, {5.0f, 5.0f}));
    // The second click lifts the hiding, and visibility rises from 0 at the usual rate: 250 ms
    // times 2 per second is 0.5.
    run(help, clock, 250);
    EXPECT_NEAR(help.getTextVisibility(), 0.5f, 1e-4f);
}

TEST(HelpLine, DrawsNothingWithoutAreaAndABlackLineWithOne)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_HELP help;
    for (auto size : {juce::Point<int>(0, 30), juce::Point<int>(200, 0)})
    {
        // One side is zero in each case, so either one alone must be enough to leave the backdrop
        // untouched.
        help.setSize(size.x, size.y);
        EXPECT_EQ(testsupport::argbAt(testsupport::render(help), 0, 0), 0xffff00ffu);
    }
    help.setSize(200, 30);
    const auto img = testsupport::render(help);
    EXPECT_EQ(testsupport::argbAt(img, 199, 29), 0xff000000u);
    EXPECT_EQ(testsupport::argbAt(img, 0, 29), VEXO_HELP::separatorColour);
}
