/*
 * Converts rate knob positions between units by way of a period in seconds: one function maps a
 * knob to a period, its counterpart finds the knob for a period, and convertRate chains the two.
 * Seconds and frequency follow a fourth-power curve and its inverse, while tempo sync and notes
 * snap to a table entry, so converting into those can shift the rate. The rest decodes the unit
 * selector and sizes slide steps; no state is kept between calls.
 */
#include "engine/shapes/RateUnits.h"

#include "dsp/framework/tables/PitchTables.h"
#include "engine/shapes/ChoiceQuantize.h"

#include <algorithm>
#include <cmath>

const std::array<double, kSyncLengthCount> SyncLengthTable = {
    4.0,        3.0,        2.5,        2.0,       5.0 / 3.0,  1.5,        4.0 / 3.0,
    1.0,        0.75,       2.0 / 3.0,  0.5,       1.0 / 3.0,  0.25,       1.0 / 5.0,
    1.0 / 6.0,  1.0 / 7.0,  1.0 / 8.0,  1.0 / 9.0, 1.0 / 10.0, 1.0 / 11.0, 1.0 / 12.0,
    1.0 / 13.0, 1.0 / 14.0, 1.0 / 15.0, 1.0 / 16.0};

namespace
{
// Seconds span 0.001 to 8 and hertz 0.125 to 1000, so both units cover the same periods, in
// opposite directions.
constexpr double kMinSeconds = 0.001;
constexpr double kSecondsSpan = 7.999;
constexpr double kMinHertz = 0.125;
constexpr double kHertzSpan = 999.875;

int rateUnitOf(int unit)
{
    switch (unit)
    {
    case kRateUnitTempoSync:
    case kRateUnitFrequency:
    case kRateUnitNote:
        return unit;
    default:
        return kRateUnitSeconds;
    }
}

// Compares absolute differences, not ratios. The table must not be empty. A NaN or infinite v
// beats no candidate and gives index 0.
template <typename Table> int nearestIndex(const Table& table, double v)
{
    int best = 0;
    double bestDiff = std::fabs(static_cast<double>(table[0]) - v);
    for (int i = 1; i < static_cast<int>(table.size()); ++i)
    {
        const double diff = std::fabs(static_cast<double>(table[i]) - v);
        if (diff < bestDiff) // the first of equal candidates wins
        {
            best = i;
            bestDiff = diff;
        }
    }
    return best;
}

float clampUnit(float x)
{
    return std::min(1.0f, std::max(0.0f, x));
}
} // namespace

double normalisedDoubleSqrt(double x, double lo, double span)
{
    double t = (x - lo) / span;
    if (!(t > 0.0)) // NaN counts as 0
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    return std::sqrt(std::sqrt(t));
}

double rateFromNormalised(float x, int unit, double barSeconds)
{
    const double xd = static_cast<double>(x);
    const double x4 = xd * xd * xd * xd;
    switch (rateUnitOf(unit))
    {
    case kRateUnitTempoSync:
        return SyncLengthTable[static_cast<size_t>(quantizeChoiceIndex(x, kSyncLengthCount))] *
               barSeconds;
    case kRateUnitFrequency:
        return 1.0 / (x4 * kHertzSpan + kMinHertz);
    case kRateUnitNote:
        return mfx::tables::notePeriodTable[static_cast<size_t>(
            quantizeChoiceIndex(x, mfx::tables::nbrNotes))];
    default:
        // A knob at 0.5 gives 0.0625 * 7.999 + 0.001, about 0.501 s.
        return x4 * kSecondsSpan + kMinSeconds;
    }
}

float normalisedFromRate(double v, int unit, double barSeconds)
{
    switch (rateUnitOf(unit))
    {
    case kRateUnitTempoSync:
    {
        const int i = nearestIndex(SyncLengthTable, v / barSeconds);
        if (i <= 0)
            return 0.0f;
        if (i >= kSyncLengthCount - 1)
            return 1.0f;
        // 24 is kSyncLengthCount - 1 and must follow it. A period of 1 s with a 2 s bar is 0.5
        // bars, index 10, knob 0.4167.
        return static_cast<float>(i) * (1.0f / 24.0f);
    }
    case kRateUnitFrequency:
        return clampUnit(static_cast<float>(normalisedDoubleSqrt(1.0 / v, kMinHertz, kHertzSpan)));
    case kRateUnitNote:
    {
        const int i = nearestIndex(mfx::tables::notePeriodTable, v);
        if (i <= 0)
            return 0.0f;
        if (i >= mfx::tables::nbrNotes - 1)
            return 1.0f;
        return static_cast<float>(i) * (1.0f / 127.0f);
    }
    default:
        return clampUnit(static_cast<float>(normalisedDoubleSqrt(v, kMinSeconds, kSecondsSpan)));
    }
}

float convertRate(float x, int fromUnit, int toUnit, double barSeconds)
{
    // Compares the raw ints: 0 and 1 both act as seconds, yet take the round trip, which clamps to
    // the range 0 to 1.
    if (fromUnit == toUnit)
        return x;
    return normalisedFromRate(rateFromNormalised(x, fromUnit, barSeconds), toUnit, barSeconds);
}

int rateUnitIndex(float knob)
{
    if (knob >= 1.0f)
        return 9;
    if (!(knob > 0.0f))
        return 0;
    // Adding half a step before the floor rounds to the nearest ninth: 0.05 gives 0 and 0.06 gives
    // 1.
    const float r = std::floor((knob + 0.055555556f) * 9.0f);
    return static_cast<int>(std::min(9.0f, std::max(0.0f, r)));
}

int unitKindForUnitIndex(int unitIndex)
{
    switch (unitIndex)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
    case 6:
    case 7:
    case 8:
        return 1;
    default:
        return -1;
    }
}

float slideCoefficient(double seconds, double sampleRate)
{
    // Slide length in samples: 0.01 s at 48000 Hz is 480, a step of 1/480. Slides of one sample or
    // less, and NaN, give 1, an immediate jump.
    const float e = static_cast<float>(sampleRate) * static_cast<float>(seconds);
    if (!(e > 0.0f))
        return 1.0f;
    return std::min(1.0f, 1.0f / e);
}
