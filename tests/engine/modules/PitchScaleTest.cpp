#include "engine/modules/PitchScale.h"
#include "engine/modules/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modules;

namespace
{
const PitchTables& tables()
{
    static const PitchTables t;
    return t;
}

// The pitch value that moves a note by semis semitones.
double pitchOf(double semis)
{
    return semis / 96.0;
}

constexpr int32_t octave = 1;
constexpr int32_t oneAndFive = 2; // "I-V"
} // namespace

TEST(PitchScale, NoteTableAndTheCentre)
{
    EXPECT_DOUBLE_EQ(tables().noteHz[69], 440.0);
    // Note 60 at pitch 0.5 without a scale: 60 + 48 - 48, middle C.
    EXPECT_NEAR(quantizePitch(tables(), 60, 0.5, scaleOff, 0), 261.63, 0.01);
    EXPECT_NEAR(quantizePitch(tables(), 60, 0.5, scaleOff, 12), 130.81, 0.01);
    // Halfway between two notes without a scale: the frequencies in between.
    EXPECT_NEAR(quantizePitch(tables(), 60, pitchOf(48.5), scaleOff, 0),
                0.5 * (tables().noteHz[60] + tables().noteHz[61]), 1e-9);
    EXPECT_DOUBLE_EQ(quantizePitch(tables(), 60, pitchOf(48.5), scaleChromatic, 0),
                     tables().noteHz[61]);
}

TEST(PitchScale, ScalesSnapToTheirNearestTone)
{
    struct Case
    {
        int32_t scale;
        double semis;
        int note; // what note 60 becomes
    };
    const Case cases[] = {
        // "Octave": the nearest C; above the tritone the next one.
        {octave, 48.0 + 5.9, 60},
        {octave, 48.0 + 6.0, 60},
        {octave, 48.0 + 6.1, 72},
        {octave, 48.0 + 11.9, 72},
        // Halfway between two tones the lower one wins.
        {oneAndFive, 48.0 + 3.5, 60},
        {oneAndFive, 48.0 + 3.6, 67},
        {oneAndFive, 48.0 + 9.5, 67},
        {oneAndFive, 48.0 + 9.6, 72},
        // "Ionian" from below C of the octave.
        {21, 48.0 + 4.4, 64},
        {21, 48.0 + 10.6, 71},
        {21, 36.0 + 11.6, 60},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(quantizePitch(tables(), 60, pitchOf(c.semis), c.scale, 0),
                         tables().noteHz[c.note])
            << c.scale << " at " << c.semis;
}

TEST(PitchScale, SpreadAndKnobRatios)
{
    EXPECT_EQ(spreadFactor(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(spreadFactor(1.0f), 1.125f);
    EXPECT_FLOAT_EQ(spreadFactor(0.0f), 1.0f / 1.125f);
    EXPECT_EQ(pitchRatioFromKnob(0.5f, 24.0f), 1.0f);
    EXPECT_FLOAT_EQ(pitchRatioFromKnob(1.0f, 12.0f), 2.0f);
    EXPECT_FLOAT_EQ(pitchRatioFromKnob(0.0f, 24.0f), 0.25f);
}

// 65536 per octave from both branches, which meet at a ratio of 100.
TEST(PitchScale, LogFrequencyIndex)
{
    const int32_t atTable = logFrequencyIndex(tables(), 99.999);
    const int32_t atLog = logFrequencyIndex(tables(), 100.0);
    EXPECT_LE(std::abs(atLog - atTable), 1);
    EXPECT_NEAR(atLog, std::log2(100.0) * 65536.0, 2.0);
    EXPECT_EQ(logFrequencyIndex(tables(), 1.0), 0);
    EXPECT_NEAR(logFrequencyIndex(tables(), 2.0), 65536, 1);
    EXPECT_NEAR(logFrequencyIndex(tables(), 0.5), -65536, 1);
    EXPECT_EQ(logFrequencyIndex(tables(), 0.0), -36000);
    EXPECT_EQ(logFrequencyIndex(tables(), -3.0), -36000); // no pitch: as a ratio of 0
}

TEST(StateVariableFilter, KindsCutWhatTheyShould)
{
    const double rate = 44100.0;
    auto gainAt = [rate](int kind, double cutoff, double hz)
    {
        StateVariableFilter f;
        f.designFilter(cutoff, 0.7071, kind, rate);
        double peak = 0.0;
        for (int n = 0; n < 44100; ++n)
        {
            const double y = f.tick(std::sin(2.0 * M_PI * hz * n / rate));
            if (n > 22050)
                peak = std::max(peak, std::fabs(y));
        }
        return 20.0 * std::log10(peak);
    };
    EXPECT_LE(gainAt(StateVariableFilter::lowPass, 1000.0, 10000.0), -38.0);
    EXPECT_NEAR(gainAt(StateVariableFilter::lowPass, 1000.0, 100.0), 0.0, 0.1);
    EXPECT_LE(gainAt(StateVariableFilter::highPass, 1000.0, 100.0), -38.0);
    EXPECT_NEAR(gainAt(StateVariableFilter::bandPass, 1000.0, 1000.0), -3.0, 0.2);

    // A redesign keeps the states; a NaN input leaves them at 0, not at NaN.
    StateVariableFilter f;
    f.designFilter(500.0, 2.0, StateVariableFilter::lowPass, rate);
    f.tick(1.0);
    const double state = f.ic2eq;
    f.designFilter(5000.0, 0.5, StateVariableFilter::highPass, rate);
    EXPECT_EQ(f.ic2eq, state);
    f.tick(std::nan(""));
    EXPECT_EQ(f.ic1eq, 0.0);
    EXPECT_TRUE(std::isfinite(f.tick(0.5)));
}
