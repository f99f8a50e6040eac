/*
 * Pins down how a position from 0 to 1 becomes a period in seconds under four units, and how the
 * inverse turns it back. The last argument is the bar length in seconds, which tempo sync
 * multiplies by a table entry. The remaining tests cover unit lookup, the slide coefficient and a
 * delay ring that keeps its index across init.
 */
#include "engine/shapes/RateUnits.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RateUnits, SecondsAndFrequencyEnds)
{
    EXPECT_DOUBLE_EQ(rateFromNormalised(0.0f, kRateUnitSeconds, 2.0), 0.001);
    EXPECT_DOUBLE_EQ(rateFromNormalised(1.0f, kRateUnitSeconds, 2.0), 8.0);
    // Frequency runs the other way: position 1 is 1000 Hz, so 0.001 s, and position 0 is 0.125 Hz,
    // so 8 s.
    EXPECT_DOUBLE_EQ(rateFromNormalised(1.0f, kRateUnitFrequency, 2.0), 0.001);
    EXPECT_DOUBLE_EQ(rateFromNormalised(0.0f, kRateUnitFrequency, 2.0), 8.0);
    // Unknown units count as seconds.
    EXPECT_DOUBLE_EQ(rateFromNormalised(1.0f, 7, 2.0), 8.0);
    EXPECT_DOUBLE_EQ(rateFromNormalised(1.0f, -3, 2.0), 8.0);
}

TEST(RateUnits, NoteAndBack)
{
    // Position 69/127 is note 69, 440 Hz, and the period spans eight of its cycles, about 0.01818
    // s.
    const double period = rateFromNormalised(69.0f / 127.0f, kRateUnitNote, 2.0);
    EXPECT_NEAR(period, 8.0 / 440.0, 1e-7);
    EXPECT_EQ(normalisedFromRate(period, kRateUnitNote, 2.0), 69.0f * (1.0f / 127.0f));
    EXPECT_EQ(normalisedFromRate(1000.0, kRateUnitNote, 2.0), 0.0f);
    EXPECT_EQ(normalisedFromRate(0.0, kRateUnitNote, 2.0), 1.0f);
}

TEST(RateUnits, TempoSyncUsesTheBar)
{
    EXPECT_DOUBLE_EQ(rateFromNormalised(7.0f / 24.0f, kRateUnitTempoSync, 2.0), 2.0);
    EXPECT_EQ(normalisedFromRate(2.0, kRateUnitTempoSync, 2.0), 7.0f * (1.0f / 24.0f));
    // With a 2 s bar, entry 0 (4.0) gives 8 s, the nearest to 100 s; 0 s lands on the last entry,
    // 1/16 of a bar.
    EXPECT_EQ(normalisedFromRate(100.0, kRateUnitTempoSync, 2.0), 0.0f);
    EXPECT_EQ(normalisedFromRate(0.0, kRateUnitTempoSync, 2.0), 1.0f);
    // A bar of 0 finds no nearest entry and stays at the first.
    EXPECT_EQ(normalisedFromRate(2.0, kRateUnitTempoSync, 0.0), 0.0f);
}

TEST(RateUnits, InversesClampAndRoundTrip)
{
    EXPECT_EQ(normalisedFromRate(0.0, kRateUnitSeconds, 2.0), 0.0f);
    EXPECT_EQ(normalisedFromRate(100.0, kRateUnitSeconds, 2.0), 1.0f);
    EXPECT_EQ(normalisedFromRate(0.001, kRateUnitFrequency, 2.0), 1.0f);
    // 1e-4 s would be 10000 Hz, above the 1000 Hz top, so it clamps to 1.
    EXPECT_EQ(normalisedFromRate(1e-4, kRateUnitFrequency, 2.0), 1.0f);
    EXPECT_EQ(normalisedFromRate(0.0, kRateUnitFrequency, 2.0), 1.0f);
    for (float x : {0.1f, 0.37f, 0.5f, 0.9f})
    {
        for (int unit : {kRateUnitSeconds, kRateUnitFrequency})
            EXPECT_NEAR(normalisedFromRate(rateFromNormalised(x, unit, 2.0), unit, 2.0), x, 1e-6)
                << "unit " << unit << " x " << x;
    }
}

TEST(RateUnits, ConvertRate)
{
    // Equal units hand the position back untouched, so even -3 and 7.5 are not clamped.
    for (float x : {-3.0f, 0.25f, 7.5f})
        EXPECT_EQ(convertRate(x, 3, 3, 2.0), x);
    // 1 Hz in seconds is a period of one second.
    const float hz = static_cast<float>(normalisedDoubleSqrt(1.0, 0.125, 999.875));
    EXPECT_NEAR(convertRate(hz, kRateUnitFrequency, kRateUnitSeconds, 2.0),
                normalisedDoubleSqrt(1.0, 0.001, 7.999), 1e-6);
}

TEST(RateUnits, UnitIndexAndKinds)
{
    EXPECT_EQ(rateUnitIndex(0.5f), 5);
    EXPECT_EQ(rateUnitIndex(0.0f), 0);
    EXPECT_EQ(rateUnitIndex(-1.0f), 0);
    EXPECT_EQ(rateUnitIndex(1.0f), 9);
    EXPECT_EQ(rateUnitIndex(2.0f / 9.0f), 2);
    // Indices 5 to 8 share kind 1 with index 2, so a kind does not identify its index.
    const std::vector<int> kinds = {-1, 0, 1, 2, 3, 1, 1, 1, 1, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(unitKindForUnitIndex(i), kinds[static_cast<size_t>(i)]) << i;
}

TEST(RateUnits, SlideCoefficient)
{
    EXPECT_EQ(slideCoefficient(0.0, 44100.0), 1.0f);
    EXPECT_EQ(slideCoefficient(8.0, 0.0), 1.0f);
    EXPECT_FLOAT_EQ(slideCoefficient(8.0, 44100.0), 1.0f / (8.0f * 44100.0f));
    // 1e-9 s is far less than one sample, and the reciprocal, about 22676, is capped at 1.
    EXPECT_EQ(slideCoefficient(1e-9, 44100.0), 1.0f);
}

TEST(RateUnits, SyncLengthTableCyclesPerBar)
{
    EXPECT_DOUBLE_EQ(SyncLengthTable[0], 4.0);
    EXPECT_DOUBLE_EQ(SyncLengthTable[7], 1.0);
    EXPECT_DOUBLE_EQ(SyncLengthTable[12], 0.25);
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(SyncLengthTable[static_cast<size_t>(13 + i)], 1.0 / (5 + i));
}

TEST(FloatRing, ReturnsTheValuePushedLengthCallsEarlier)
{
    float memory[8] = {};
    FloatRing ring;
    ring.init(memory, 3);
    EXPECT_EQ(ring.push(1.0f), 0.0f);
    EXPECT_EQ(ring.push(2.0f), 0.0f);
    EXPECT_EQ(ring.push(3.0f), 0.0f);
    // The ring holds three values, so the fourth push takes the first one's place and returns it.
    EXPECT_EQ(ring.push(4.0f), 1.0f);
    EXPECT_EQ(ring.writeIndex, 1);
    // A shorter ring keeps its index and wraps at its own length.
    ring.init(memory, 1);
    ring.push(5.0f);
    EXPECT_EQ(ring.writeIndex, 0);
    FloatRing empty;
    // Without init there is no memory to delay in, and the value passes straight through.
    EXPECT_EQ(empty.push(9.0f), 9.0f);
}
