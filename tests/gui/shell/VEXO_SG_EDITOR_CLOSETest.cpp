// The close cross, the fading message label and the row shadow.

#include "gui/shell/VEXO_SG_EDITOR_CLOSE.h"
#include "gui/shell/VEXO_SG_EDITOR_PROPS_LABEL.h"

#include "gui/shell/GuiClock.h"
#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

TEST(CloseCross, PostsOnEnterAndPressOnly)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::RecordingParent parent;
    VEXO_SG_EDITOR_CLOSE cross;
    parent.setSize(100, 100);
    parent.addAndMakeVisible(cross);
    cross.setBounds(0, 0, 40, 40);
    const auto at = testsupport::mouseAt(cross, {20, 20});
    cross.mouseEnter(at);
    cross.mouseDown(at);
    cross.mouseUp(at);
    cross.mouseExit(at);
    testsupport::runMessageLoopFor(20);
    // Four events but two ids: the enter and the press post in that order, while the release and
    // the exit add nothing.
    EXPECT_EQ(parent.ids,
              (std::vector<int>{GuiCommandId::closeHover, GuiCommandId::shapeEditorClosed}));

    // The diagonal through the centre, grey until hovered.
    EXPECT_EQ(testsupport::argbAt(testsupport::render(cross), 20, 20),
              VEXO_SG_EDITOR_CLOSE::crossColour);
    // The exit above had ended the hover, which is why the first picture was grey. Entering again
    // must change the colour of the same centre pixel.
    cross.mouseEnter(at);
    EXPECT_EQ(testsupport::argbAt(testsupport::render(cross), 20, 20),
              VEXO_SG_EDITOR_CLOSE::hoverCrossColour);
}

TEST(MessageLabel, FullyVisibleForASecondThenGoneAfterAThird)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_SG_EDITOR_PROPS_LABEL label;
    label.stopTimer(); // the test steps it
    label.setBounds(0, 0, 300, 40);
    label.setVisible(true);
    label.show("Copied");
    // Greatest brightness inside a 4 pixel margin, drawn over black. Full white means that the
    // text is drawn at full strength.
    const auto brightest = [&]
    {
        const auto img = testsupport::render(label, juce::Colours::black);
        float best = 0.0f;
        for (int y = 4; y < 36; ++y)
            for (int x = 4; x < 296; ++x)
                best = juce::jmax(best, img.getPixelAt(x, y).getBrightness());
        return best;
    };
    // Takes the end time first and the start second. Each 10 ms of clock time gets its own
    // callback, as the timer would deliver it.
    const auto stepTo = [&](uint32_t ms, uint32_t from)
    {
        for (uint32_t t = from; t < ms; t += 10)
        {
            clock.advance(10);
            label.timerCallback();
        }
    };
    EXPECT_EQ(brightest(), 1.0f);
    stepTo(1000, 0);
    // show() sets the level to 4 and it falls by 3 per second, so 1000 ms leave 1. The text stays
    // at full strength down to that level and fades below it.
    EXPECT_NEAR(label.messageLevel, 1.0f, 1e-3f);
    EXPECT_EQ(brightest(), 1.0f);
    stepTo(1340, 1000);
    // 1340 ms take off 4.02, which brings the level just past zero.
    EXPECT_LE(label.messageLevel, 0.0f);
    EXPECT_LT(brightest(), 0.2f) << "only the red box and its stripes are left";

    // Hidden, the label only follows the clock: no jump when shown again.
    label.show("Pasted");
    label.setVisible(false);
    clock.advance(5000);
    // The hidden callback takes note of the 5000 ms without lowering the level. Counted, they
    // would have taken off 15, and the message would be gone before it was seen.
    label.timerCallback();
    label.setVisible(true);
    clock.advance(10);
    label.timerCallback();
    // Just the last 10 ms count: 3 * 0.01 = 0.03 off the full 4.
    EXPECT_NEAR(label.messageLevel, 4.0f - 0.03f, 1e-4f);
}

TEST(MessageLabel, StripesNeedMoreThanSixPixels)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_SG_EDITOR_PROPS_LABEL label;
    label.stopTimer();
    // The two heights lie on either side of the limit, and 6 itself must still be plain.
    for (int h : {6, 8})
    {
        label.setSize(40, h);
        const auto img = testsupport::render(label, juce::Colours::black);
        // Stripes lie on the even columns from row 2, over the inner frame.
        const bool striped = testsupport::argbAt(img, 4, 2) != testsupport::argbAt(img, 5, 2);
        EXPECT_EQ(striped, h > 6) << "height " << h;
    }
}

TEST(RowShadow, DarkAtTheTopFadingDown)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_ARRAY_SHADOW shadow;
    shadow.setSize(50, 100);
    // Over white, a low brightness means a strong shadow.
    const auto img = testsupport::render(shadow, juce::Colours::white);
    // The three samples share one column, so height is the only thing that changes between them.
    const float top = img.getPixelAt(10, 0).getBrightness();
    const float middle = img.getPixelAt(10, 50).getBrightness();
    const float bottom = img.getPixelAt(10, 99).getBrightness();
    EXPECT_LT(top, 0.1f);
    EXPECT_LT(top, middle);
    EXPECT_LT(middle, bottom);
    // The last row is nearly clear, so the shadow ends without a visible edge.
    EXPECT_GT(bottom, 0.95f);
}
