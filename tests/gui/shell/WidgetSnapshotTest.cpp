// Snapshots of the shape editor's widgets against their reviewed references
// (tests/gui/shell/snapshots, text pictures: tests/support/AsciiSnapshot.h): the 30 tool buttons
// up and down, the knob's two ring modes, and the rate field at 1, 7 and 150.

#include "gui/shell/FontTable.h"
#include "gui/shell/VEXO_SG_EDITOR_BUTTON.h"
#include "gui/shell/VEXO_SG_KNOB.h"
#include "gui/shell/VEXO_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include "tests/support/AsciiSnapshot.h"

#include <gtest/gtest.h>

namespace
{
// juce::File expects an absolute path, so CORVANE_SNAPSHOT_DIR has to be one.
juce::File reference(const char* name)
{
    return juce::File(CORVANE_SNAPSHOT_DIR).getChildFile(name);
}
} // namespace

TEST(WidgetSnapshots, ToolButtonsUpAndDown)
{
    // Declared first so that it is destroyed last: JUCE must outlive the look and feel and every
    // widget drawn below.
    juce::ScopedJuceInitialiser_GUI juce;
    CorvaneLookAndFeel lookAndFeel;
    // JUCE keeps only the pointer, not a copy, so the default must be reset before this local goes
    // away.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    testsupport::SnapshotFile file(reference("ToolButtons.txt"));
    for (int type = 0; type < VEXO_SG_EDITOR_BUTTON::typeCount; ++type)
        for (int state : {0, 1})
        {
            VEXO_SG_EDITOR_BUTTON button(type);
            button.setSize(type == 5 ? 240 : 120, 40);
            button.state = state;
            // The name identifies the picture in the shared file: type 5 with state 1 gives "5
            // down".
            const auto name = juce::String(type) + (state ? " down" : " up");
            EXPECT_EQ(file.check(name, testsupport::asciiPicture(button, 2)), "");
        }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST(WidgetSnapshots, KnobRingModes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::SnapshotFile file(reference("Knob.txt"));
    struct Case
    {
        const char* name;
        int mode;
        float arc;
        float value;
    };
    // In the first two cases the arc and the value differ (0.7 against 0.3, 0.25 against 0.8), so
    // that mixing them up would show.
    const Case cases[] = {{"mode 0 at 0.7", 0, 0.7f, 0.3f},
                          {"mode 1 at 0.25", 1, 0.25f, 0.8f},
                          {"mode 1 at 0.5", 1, 0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        // Declared before the knob, so it is still alive when the knob bound to it is destroyed.
        KnobValue value;
        value.arcMode = c.mode;
        value.arcValue = c.arc;
        value.value = c.value;
        VEXO_SG_KNOB knob;
        knob.bind(value);
        knob.setSize(128, 128);
        EXPECT_EQ(file.check(c.name, testsupport::asciiPicture(knob, 4)), "");
    }
}

TEST(WidgetSnapshots, RateField)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorvaneLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    testsupport::SnapshotFile file(reference("RateField.txt"));
    for (float rate : {1.0f, 7.0f, 150.0f})
    {
        VEXO_SHAPE_PREVIEW_CONTAINER_RATE field;
        field.setSize(240, 40);
        field.setRate(rate, false);
        // The cast drops any fraction: 7 and 7.5 would both be named "rate 7", so added rates need
        // distinct whole parts.
        EXPECT_EQ(
            file.check("rate " + juce::String(int(rate)), testsupport::asciiPicture(field, 2)), "");
    }
    // Reached even after a mismatch, because EXPECT_EQ does not leave the test.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
