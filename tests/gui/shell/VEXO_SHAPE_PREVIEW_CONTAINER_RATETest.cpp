// The shape rate field: arrows, typed rates with their limits, the "x" in front of whole rates
// below 100, and the colours around an edit.

#include "gui/shell/VEXO_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include "gui/shell/GuiCommandIds.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using Rate = VEXO_SHAPE_PREVIEW_CONTAINER_RATE;

// A rate field under a recording parent. Ids pile up over the life of a rig, so the counts checked
// below are totals.
struct RateRig
{
    RateRig()
    {
        parent.setSize(400, 100);
        parent.setVisible(true);
        parent.addAndMakeVisible(field);
        field.setBounds(0, 0, 300, 50);
    }
    // Opens the field by the label's editing call, types and confirms.
    void type(const juce::String& text)
    {
        field.rateLabel.showEditor();
        auto* editor = field.rateLabel.getCurrentTextEditor();
        // A fatal assertion leaves just this function; the calling test goes on.
        ASSERT_NE(editor, nullptr);
        editor->setText(text, false);
        // false keeps what was typed and commits it; true would throw it away.
        field.rateLabel.hideEditor(false);
    }
    std::vector<int> posted()
    {
        testsupport::runMessageLoopFor(20);
        return parent.ids;
    }
    // Dark pixels in the label's left part, where the "x" stands and a centred number does not.
    int darkPixelsLeftOfTheNumber()
    {
        // Scale 1 makes image and field coordinates the same, so the label's bounds can index the
        // pixels.
        const auto img = field.createComponentSnapshot(field.getLocalBounds(), true, 1.0f);
        const auto lb = field.rateLabel.getBounds();
        int dark = 0;
        for (int y = lb.getY() + 5; y < lb.getBottom() - 5; ++y)
            for (int x = lb.getX() + 4; x < lb.getX() + 38; ++x)
                dark += img.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
        return dark;
    }
    testsupport::RecordingParent parent;
    Rate field;
};
} // namespace

TEST(ShapeRate, ArrowsStepByOneWithinTheLimitsAndAlwaysNotify)
{
    juce::ScopedJuceInitialiser_GUI juce;
    RateRig rig;
    // A new field stands at 1, the lower limit: the rate cannot fall, yet the press is still
    // reported.
    rig.field.decreaseArrow.mouseDown(testsupport::mouseAt(rig.field.decreaseArrow, {5, 5}));
    EXPECT_EQ(rig.posted(), std::vector<int>{GuiCommandId::rateChanged});
    EXPECT_EQ(rig.field.rate, 1.0f);

    rig.field.increaseArrow.mouseDown(testsupport::mouseAt(rig.field.increaseArrow, {5, 5}));
    rig.posted();
    EXPECT_EQ(rig.field.rate, 2.0f);
    // false keeps setRate from posting, which is why three arrow presses give three ids.
    rig.field.setRate(1000.0f, false);
    rig.field.increaseArrow.mouseDown(testsupport::mouseAt(rig.field.increaseArrow, {5, 5}));
    EXPECT_EQ(rig.posted(), std::vector<int>(3, GuiCommandId::rateChanged));
    EXPECT_EQ(rig.field.rate, 1000.0f);
}

TEST(ShapeRate, TypedRates)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        const char* typed;
        float rate;
    };
    // Rates are held to 1..1000, and text that is no number ends at 1. "nan" needs its own row: it
    // compares false with both limits, so a plain clamp would let it through.
    const Case cases[] = {{"2000", 1000.0f}, {"0.5", 1.0f},   {"abc", 1.0f},    {"2.5", 2.5f},
                          {"150", 150.0f},   {"nan", 1.0f},   {"inf", 1000.0f}, {"-inf", 1.0f},
                          {"-7", 1.0f},      {"  12 ", 12.0f}};
    for (const auto& c : cases)
    {
        RateRig rig;
        // None of the expected rates is 40, so an edit that was simply ignored would show.
        rig.field.setRate(40.0f, false);
        rig.type(c.typed);
        EXPECT_EQ(rig.field.rate, c.rate) << '"' << c.typed << '"';
        EXPECT_EQ(rig.posted(), std::vector<int>{GuiCommandId::rateChanged}) << c.typed;
        // The label shows the accepted rate, not the typing: "2000" turns into 1000.
        EXPECT_EQ(rig.field.rateLabel.getText(), juce::String(double(c.rate))) << c.typed;
    }
}

TEST(ShapeRate, TimesSignOnlyOnWholeRatesBelowAHundred)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        float rate;
        bool timesSign;
    };
    // 7, 42 and 99 are whole and between 1 and 100. Their neighbours fix the borders: 1 and 100
    // themselves get no sign.
    const Case cases[] = {{1.0f, false}, {7.0f, true},    {42.0f, true},  {2.5f, false},
                          {99.0f, true}, {100.0f, false}, {150.0f, false}};
    for (const auto& c : cases)
    {
        RateRig rig;
        rig.field.setRate(c.rate, false);
        EXPECT_EQ(rig.field.showsTimesSign(), c.timesSign) << c.rate;
        // At 1 the field wears the atOne colours instead, and the dark-pixel count is not applied
        // to them.
        if (c.rate > 1.0f)
        {
            EXPECT_EQ(rig.darkPixelsLeftOfTheNumber() > 10, c.timesSign) << c.rate;
        }
    }
}

TEST(ShapeRate, CancelledEditGetsTheRateColoursBackAtTheNextStep)
{
    juce::ScopedJuceInitialiser_GUI juce;
    RateRig rig;
    rig.field.setRate(5.0f, false);
    const auto background = [&]
    { return rig.field.rateLabel.findColour(juce::Label::backgroundColourId).getARGB(); };
    EXPECT_EQ(background(), Rate::aboveOne.background);
    rig.field.rateLabel.showEditor();
    EXPECT_EQ(background(), Rate::aboveOne.background) << "colours change at the timer's step";
    // Called by hand, so the test does not depend on when the timer fires.
    rig.field.timerCallback();
    EXPECT_TRUE(rig.field.editingColours);
    EXPECT_EQ(background(), Rate::editing.background);
    EXPECT_EQ(rig.field.rateLabel.getCurrentTextEditor()
                  ->findColour(juce::TextEditor::highlightColourId)
                  .getARGB(),
              Rate::editing.editorHighlight);

    rig.field.rateLabel.hideEditor(true); // cancelled
    rig.field.timerCallback();
    EXPECT_FALSE(rig.field.editingColours);
    EXPECT_EQ(background(), Rate::aboveOne.background);
    EXPECT_EQ(rig.field.rate, 5.0f);
    // The first setRate was silent and a cancelled edit brings no new rate, so nothing may be
    // posted.
    EXPECT_TRUE(rig.posted().empty());

    // setRate recolours at once, without a timer step.
    rig.field.setRate(1.0f, false);
    EXPECT_EQ(background(), Rate::atOne.background);
}
