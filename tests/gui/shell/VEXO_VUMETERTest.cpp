// The level meter: rise and fall, the clip mark's life, the shared peak hold and its texts, and
// where the scale is drawn.

#include "gui/shell/VEXO_VUMETER.h"

#include "gui/shell/GuiClock.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
void run(VEXO_VUMETER& m, SteppedGuiClock& clock, int ms)
{
    for (int t = 0; t < ms; t += VEXO_VUMETER::tickMs)
    {
        clock.advance(VEXO_VUMETER::tickMs);
        m.step();
    }
}
} // namespace

TEST(LevelMeter, AFullPeakTurnsTheBarRedForAboutTwoSeconds)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_VUMETER m(0);
    m.setBounds(0, 0, 100, 40);
    m.setLevels(1.0f, 0.0f);
    run(m, clock, 30);
    EXPECT_EQ(m.levelShown[0], 1.0f);
    EXPECT_EQ(m.clipMark[0], 1.0f);
    EXPECT_EQ(m.clipMark[1], 0.0f);
    const auto red = testsupport::render(m).getPixelAt(50, 10);
    EXPECT_GT(red.getRed(), 150);
    EXPECT_LT(red.getGreen(), 60);

    // The level drops; the bar falls below 0.99 on the next step and the red fades for 2 s.
    m.setLevels(0.0f, 0.0f);
    run(m, clock, 30);
    EXPECT_LT(m.levelShown[0], VEXO_VUMETER::clipLevel);
    run(m, clock, 1950);
    EXPECT_GT(m.clipMark[0], 0.0f);
    run(m, clock, 60);
    EXPECT_EQ(m.clipMark[0], 0.0f);
    EXPECT_EQ(m.levelShown[0], 0.0f); // a full bar empties in about 1.5 s
}

TEST(LevelMeter, PeakTextsAndTheSharedHold)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SteppedGuiClock clock;
    VEXO_VUMETER m(1);
    struct Case
    {
        float db;
        const char* text;
    };
    for (const auto& c : {Case{-3.2f, "-3.2 dB"}, Case{-60.0f, "-inf."}, Case{-59.94f, "-59.9 dB"},
                          Case{-180.0f, "-inf."}})
    {
        m.peakDb[0] = c.db;
        EXPECT_EQ(m.peakText(0), c.text);
    }
    m.peakDb[0] = VEXO_VUMETER::silentDb;

    // New maxima alternating between the channels keep both peaks held.
    float level = 0.5f;
    for (int round = 0; round < 20; ++round)
    {
        level += 0.02f;
        m.setLevels(round % 2 == 0 ? level : 0.0f, round % 2 == 1 ? level : 0.0f);
        run(m, clock, 90);
    }
    EXPECT_GT(m.peakDb[0], -3.0f);
    EXPECT_GT(m.peakDb[1], -3.0f);
    EXPECT_NE(m.peakText(0), "-inf.");

    // Silence: the hold lasts about 0.6 s after the last new maximum (both channels take from it),
    // then the peaks follow.
    m.setLevels(0.0f, 0.0f);
    run(m, clock, 450);
    EXPECT_GT(m.peakDb[1], -3.0f);
    run(m, clock, 1500);
    EXPECT_EQ(m.peakText(0), "-inf.");
    EXPECT_EQ(m.peakText(1), "-inf.");
}

TEST(LevelMeter, TheScaleNeedsThreeTimesTheHeightInWidth)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VEXO_VUMETER m(0);
    m.hoverFade = 1.0f;
    // Any tick line on the row between the two bars.
    const auto hasTick = [&](int w, int h)
    {
        m.setSize(w, h);
        const auto img = testsupport::render(m);
        for (int x = 1; x < w - 2; ++x)
            if (img.getPixelAt(x, h / 2).getBrightness() > 0.05f)
                return true;
        return false;
    };
    EXPECT_FALSE(hasTick(100, 40));
    EXPECT_TRUE(hasTick(120, 40));
    m.hoverFade = 0.0f;
    EXPECT_FALSE(hasTick(120, 40));
}
