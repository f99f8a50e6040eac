// The selector's arrow and die buttons: what a press tells the parent, and how a state is drawn.

#include "gui/shell/VEXO_SG_SELECTOR_ARROW.h"

#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// An arrow under a recording parent. The ids are not cleared between presses, so a rig is good for
// one press.
struct ArrowRig
{
    ArrowRig(bool direction, int style) : arrow(direction, style)
    {
        parent.setSize(200, 200);
        parent.addAndMakeVisible(arrow);
        arrow.setBounds(0, 0, 40, 40);
    }
    std::vector<int> press()
    {
        arrow.mouseDown(testsupport::mouseAt(arrow, {20.0f, 20.0f}));
        testsupport::runMessageLoopFor(20);
        return parent.ids;
    }
    testsupport::RecordingParent parent;
    VEXO_SG_SELECTOR_ARROW arrow;
};
} // namespace

TEST(SelectorArrow, PressPostsItsCommandOnlyWhileAudioRuns)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        bool direction;
        int style;
        int posted;
    };
    // For the triangle the direction picks previous or next; the die posts random, tried here with
    // direction true.
    const Case cases[] = {{false, VEXO_SG_SELECTOR_ARROW::triangle, GuiCommandId::previous},
                          {true, VEXO_SG_SELECTOR_ARROW::triangle, GuiCommandId::next},
                          {true, VEXO_SG_SELECTOR_ARROW::die, GuiCommandId::random}};
    for (const auto& c : cases)
    {
        ArrowRig running(c.direction, c.style);
        EXPECT_EQ(running.press(), std::vector<int>{c.posted});
        // The command goes out on the press, and the pressed state lasts until mouseUp.
        EXPECT_TRUE(running.arrow.isPressed);
        running.arrow.mouseUp(testsupport::mouseAt(running.arrow, {20.0f, 20.0f}));
        EXPECT_FALSE(running.arrow.isPressed);

        ArrowRig idle(c.direction, c.style);
        // Without audio the press still tells the parent, by pressedWhileIdle, but the button must
        // not look held: isPressed remains false.
        idle.arrow.audioRunning = false;
        EXPECT_EQ(idle.press(), std::vector<int>{GuiCommandId::pressedWhileIdle});
        EXPECT_FALSE(idle.arrow.isPressed);
    }
}

TEST(SelectorArrow, HoveredAndPressedColoursAndZeroSize)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (int style : {int(VEXO_SG_SELECTOR_ARROW::triangle), int(VEXO_SG_SELECTOR_ARROW::die)})
    {
        VEXO_SG_SELECTOR_ARROW b(true, style);
        b.setBounds(0, 0, 100, 100);
        // The flags are set directly, so the drawing is checked without a mouse. Hovered and
        // pressed together give hoverColour in both styles.
        b.isHovered = true;
        b.isPressed = true;
        // Left of the centre: inside the right triangle, and on the die body between its pips.
        EXPECT_EQ(testsupport::argbAt(testsupport::render(b), 35, 50),
                  VEXO_SG_SELECTOR_ARROW::hoverColour)
            << "style " << style;
    }
    VEXO_SG_SELECTOR_ARROW hoveredDie(true, VEXO_SG_SELECTOR_ARROW::die);
    hoveredDie.setBounds(0, 0, 100, 100);
    // The die has a colour of its own for hovering without a press, so here the pressed flag
    // decides between the two.
    hoveredDie.isHovered = true;
    EXPECT_EQ(testsupport::argbAt(testsupport::render(hoveredDie), 35, 50),
              VEXO_SG_SELECTOR_ARROW::dieHoverColour);

    VEXO_SG_SELECTOR_ARROW flat(false, VEXO_SG_SELECTOR_ARROW::triangle);
    // A width of 0 alone is enough to keep paint from drawing, though the height is 40.
    flat.setBounds(0, 0, 0, 40);
    EXPECT_EQ(testsupport::argbAt(testsupport::render(flat), 0, 0), 0xffff00ffu);
}
