// A knob holder on the virtual display, fed pointer moves through its window: coming in over the
// knob, which covers most of the holder, counts as entering the holder.

#include "gui/shell/VEXO_KNOB_SHOW.h"

#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Moves the pointer to `at` (window coordinates) through the window's own event path.
void movePointer(juce::Component& window, juce::Point<float> at)
{
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {},
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation,
                                       juce::Time::currentTimeMillis());
}

int hovers(const testsupport::RecordingParent& p)
{
    return int(std::count(p.ids.begin(), p.ids.end(), GuiCommandId::knobHolderHover));
}
} // namespace

TEST(KnobHolderOnTheDisplay, ThePointerEnteringOverTheKnobEntersTheHolder)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::RecordingParent window;
    VEXO_KNOB_SHOW holder(GuiCommandId::knobHolderChangeFirst + 4, 5152, 5171);
    window.setSize(400, 300);
    window.addAndMakeVisible(holder);
    holder.setBounds(100, 50, 200, 200);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);

    movePointer(window, {20.0f, 150.0f}); // outside the holder
    testsupport::runMessageLoopFor(20);
    window.ids.clear();
    // Straight onto the knob's face, from the side.
    movePointer(window, {190.0f, 150.0f});
    testsupport::runMessageLoopFor(20);
    EXPECT_EQ(hovers(window), 1);
    window.removeFromDesktop();
}
