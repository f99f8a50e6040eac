#pragma once

#include <array>

// Rate knob conversions of the shape-generator engines. Rates travel as periods in seconds; the
// unit is an int: 2 tempo sync, 3 frequency, 4 MIDI note, anything else seconds.

enum RateUnit
{
    kRateUnitSeconds = 0,
    kRateUnitTempoSync = 2,
    kRateUnitFrequency = 3,
    kRateUnitNote = 4
};

constexpr int kSyncLengthCount = 25;

// Length of one cycle in bars for each step of a tempo-synced rate knob.
extern const std::array<double, kSyncLengthCount> SyncLengthTable;

// Fourth root of clamp((x - lo) / span, 0, 1), as two square roots.
double normalisedDoubleSqrt(double x, double lo, double span);

// Period in seconds of a normalised rate knob value in the given unit; barSeconds is the bar
// length that tempo sync refers to.
double rateFromNormalised(float x, int unit, double barSeconds);

// Normalised knob value whose period in the given unit is nearest to periodSeconds.
float normalisedFromRate(double periodSeconds, int unit, double barSeconds);

// x re-expressed from one unit in another; unchanged when the units are equal.
float convertRate(float x, int fromUnit, int toUnit, double barSeconds);

// Rate-unit selector: the 10-step index of a normalised Sync knob value.
int rateUnitIndex(float knob);

// Value-to-text kind that follows from a unit index, or -1 where the kind stays as it is.
int unitKindForUnitIndex(int unitIndex);

// Per-sample coefficient of a slide of t seconds: the largest step of the follower per sample.
float slideCoefficient(double seconds, double sampleRate);

// A float ring over caller-owned memory; push returns the value pushed `length` calls earlier.
struct FloatRing
{
    float* data = nullptr;
    int length = 0;
    int writeIndex = 0;

    // Keeps the write index, so a shorter ring wraps on its next push.
    void init(float* array, int newLength)
    {
        data = array;
        length = newLength;
    }

    float push(float value)
    {
        if (data == nullptr || length <= 0)
            return value;
        if (writeIndex >= length || writeIndex < 0)
            writeIndex = 0;
        const float old = data[writeIndex];
        data[writeIndex] = value;
        if (++writeIndex >= length)
            writeIndex = 0;
        return old;
    }
};
