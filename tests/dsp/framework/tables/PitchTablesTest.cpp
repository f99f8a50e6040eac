#include "dsp/framework/tables/PitchTables.h"

#include <gtest/gtest.h>

using namespace mfx::tables;

TEST(PitchTables, ReferenceNotes)
{
    EXPECT_EQ(noteFrequencyTable[69], 440.0);
    EXPECT_EQ(noteFrequencyTable[9], 13.75);
    EXPECT_NEAR(noteFrequencyTable[0], 8.17579891564, 1e-10);
    EXPECT_NEAR(noteFrequencyTable[127], 12543.8539514, 1e-6);

    EXPECT_NEAR(notePeriodTable[69] * 440.0f, 8.0f, 1e-5f);
    EXPECT_NEAR(notePeriodTable[0], 0.978498f, 1e-6f);
}

TEST(PitchTables, PeriodsAreEightCyclesOfEveryNote)
{
    for (int n = 0; n < nbrNotes; ++n)
        EXPECT_NEAR(notePeriodTable[size_t(n)] * noteFrequencyTable[size_t(n)], 8.0, 8.0 * 1e-6)
            << "note " << n;
}

TEST(PitchTables, SkoolMoodConstants)
{
    EXPECT_NEAR(skoolMoodConstants.k1, 13.122363f, 1e-5f);
    EXPECT_NEAR(skoolMoodConstants.k2, -2.8903718f, 1e-6f);
    EXPECT_NEAR(skoolMoodConstants.k3, 5.0601382f, 1e-5f);
}
