#pragma once

#include <array>

// Read-only pitch tables, filled during static initialisation and never written afterwards.
// Nothing reads them during static initialisation of another translation unit.
namespace mfx::tables
{

constexpr int nbrNotes = 128;

// Length in seconds of eight periods of MIDI note n, computed in single precision.
extern const std::array<float, nbrNotes> notePeriodTable;

// Frequency in Hz of MIDI note n: 13.75 * 2^((n - 9) / 12), so note 69 is 440 Hz.
// The freeze engines share this one table.
extern const std::array<double, nbrNotes> noteFrequencyTable;

struct SkoolMoodConstants
{
    float k1; // ln(500000); only used to derive k3
    float k2; // ln(1/18)
    float k3; // exp(k1 / ln(600)) - e
};

// Multipliers of the SkoolMood modulation effect's smoothed control value.
extern const SkoolMoodConstants skoolMoodConstants;

} // namespace mfx::tables
