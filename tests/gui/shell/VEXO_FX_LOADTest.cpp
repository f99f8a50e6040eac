// The round "+" button: its delayed appearance, hover glow, hit circle and what it posts.

#include "gui/shell/VEXO_FX_LOAD.h"

#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Steps the animation by hand in whole ticks, so a time that is no multiple of tickMs is rounded
// up. Posted commands stay queued meanwhile.
void run(VEXO_FX_LOAD& b, SteppedGuiClock& clock, int ms)
{
    for (int t = 0; t < ms; t += VEXO_FX_LOAD::tickMs)
    {
        clock.advance(VEXO_FX_LOAD::tickMs);
        b.step();
    }
}

// Samples the middle of the circle, 73% across and halfway down: pixel (66, 15) at 90 by 30.
// Opaque magenta there means that the button painted nothing.
bool drawsAnything(VEXO_FX_LOAD& b)
{
    const auto img = testsupport::render(b);
    return testsupport::argbAt(img, juce::roundToInt(0.73f * b.getWidth()), b.getHeight() / 2) !=
           0xffff00ffu;
}
} // namespace

TEST(AddButton, AppearsAfterAbout174MsAndGlowsWhileHovered)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    testsupport::RecordingParent parent;
    parent.setSize(300, 100);
    VEXO_FX_LOAD b;
    b.barStyle = true;
    parent.addAndMakeVisible(b);
    b.setBounds(0, 0, 90, 30);

    run(b, clock, 170);
    EXPECT_FALSE(drawsAnything(b));
    run(b, clock, 10);
    EXPECT_TRUE(drawsAnything(b));

    // Hidden, the animation only records the time.
    b.setVisible(false);
    clock.advance(5000);
    // This step has to take note of the 5 s that passed while hidden. Otherwise the next visible
    // step would count them and the fade would jump to its end.
    b.step();
    b.setVisible(true);
    run(b, clock, 10);
    EXPECT_LT(b.fadeIn, 0.1f);

    run(b, clock, 1000);
    EXPECT_EQ(b.fadeIn, 1.0f);
    EXPECT_FALSE(b.isAnimating());

    b.mouseEnter(testsupport::mouseAt(b, {60.0f, 15.0f}));
    run(b, clock, 110);
    EXPECT_EQ(b.hoverLevel, 1.0f);
    b.mouseExit(testsupport::mouseAt(b, {0.0f, 0.0f}));
    // The glow is full within 110 ms but takes just over 700 ms to die away, and the button counts
    // as animating until it reaches zero.
    run(b, clock, 700);
    EXPECT_GT(b.hoverLevel, 0.0f);
    EXPECT_TRUE(b.isAnimating());
    run(b, clock, 20);
    EXPECT_EQ(b.hoverLevel, 0.0f);
    EXPECT_FALSE(b.isAnimating());

    b.mouseDown(testsupport::mouseAt(b, {65.0f, 15.0f}));
    // First dispatch in this test, so the hover command from mouseEnter arrives together with the
    // click, in posting order.
    testsupport::runMessageLoopFor(15);
    EXPECT_EQ(parent.ids,
              (std::vector<int>{GuiCommandId::addButtonHover, GuiCommandId::addButtonClick}));

    b.setSize(0, 30);
    EXPECT_FALSE(drawsAnything(b));
}

TEST(AddButton, OnlyItsCircleTakesClicks)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_FX_LOAD b;
    b.setBounds(0, 0, 90, 30);
    // Centre (65.7, 15), radius 11.25.
    struct Case
    {
        int x, y;
        bool hit;
    };
    // The pairs straddle the edge: x 76 is 10.3 from the centre and 77 is 11.3; y 4 is about 11.0
    // away and y 3 about 12.0.
    for (const auto& c : {Case{66, 15, true}, Case{0, 15, false}, Case{76, 15, true},
                          Case{77, 15, false}, Case{66, 4, true}, Case{66, 3, false}})
        EXPECT_EQ(b.hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}
