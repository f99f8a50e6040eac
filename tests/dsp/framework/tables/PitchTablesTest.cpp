#include "dsp/framework/tables/PitchTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mfx::tables;

// Equal temperament from A4 = 440 Hz, note 69; written from A4 rather than from the table's own
// 13.75 Hz base, so the two derivations meet only in the result.
TEST(PitchTables, ReferenceNotes)
{
    EXPECT_EQ(noteFrequencyTable[69], 440.0);
    EXPECT_EQ(noteFrequencyTable[9], 13.75);
    EXPECT_EQ(noteFrequencyTable[57], 220.0);
    for (int n = 0; n < nbrNotes; ++n)
    {
        const double f = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        EXPECT_NEAR(noteFrequencyTable[size_t(n)], f, f * 1e-13) << "note " << n;
        EXPECT_NEAR(notePeriodTable[size_t(n)], 8.0 / f, 8.0 / f * 1e-6) << "note " << n;
    }
}

TEST(PitchTables, PeriodsAreEightCyclesOfEveryNote)
{
    for (int n = 0; n < nbrNotes; ++n)
        EXPECT_NEAR(notePeriodTable[size_t(n)] * noteFrequencyTable[size_t(n)], 8.0, 8.0 * 1e-6)
            << "note " << n;
}

// The constants against the same expressions in double precision; the tolerances are the
// single-precision rounding of the table's own computation.
TEST(PitchTables, SkoolMoodConstants)
{
    const double k1 = std::log(500000.0);
    EXPECT_NEAR(skoolMoodConstants.k1, k1, 2e-6);
    EXPECT_NEAR(skoolMoodConstants.k2, -std::log(18.0), 1e-6);
    EXPECT_NEAR(skoolMoodConstants.k3, std::exp(k1 / std::log(600.0)) - std::exp(1.0), 1e-5);
}
