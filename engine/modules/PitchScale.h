#pragma once

#include <cstdint>
#include <vector>

// The note-and-scale pitch law of the pitched modules (ring/amp modulation, Tandrel and Flux),
// the conversion of a frequency ratio into the 16.16-octave pitch of the old resampler, the
// stereo spread factors and the knob-to-ratio law.
namespace modules
{

constexpr int32_t scaleChoiceCount = 38;
constexpr int32_t scaleOff = 0;        // no quantisation
constexpr int32_t scaleChromatic = 37; // every semitone: rounding

// The tables a pitched module holds, built in its constructor.
struct PitchTables
{
    static constexpr int32_t noteCount = 128;
    static constexpr int32_t scaleColumns = 13; // semitones 0 to 11, then the next octave

    PitchTables();

    // noteHz[k] = 13.75 * 2^((k - 9) / 12): noteHz[69] = 440.
    double noteHz[noteCount];
    // Row r, entry j < 12: j when semitone j belongs to scale r, else -1; entry 12: 12 for the
    // scales 1 to 36, -1 for "Off" and "Chromat", which are handled by rule.
    double scaleRows[scaleChoiceCount][scaleColumns];
    // The pitch in 16.16 octaves of the ratios 0, 0.025, 0.05, ... up to 102; entry 0 stands for
    // ratio 0.
    std::vector<double> pitch;
};

// The frequency in Hz of a note (0 to 127) moved by a pitch value (0 to 1 spans 96 semitones,
// centred on the note at 0.5) snapped to a scale (0 to 37), less an octave offset (0 or 12).
double quantizePitch(const PitchTables& tables, double note, double pitchValue, int32_t scale,
                     int32_t octaveOffset);

// The stereo spread factor of u in [0, 1]: 1 at 0.5, 1.125 at 1, 1 / 1.125 at 0. A spread value v
// gives the left channel spreadFactor(1 - v) and the right channel spreadFactor(v).
float spreadFactor(float u);

// The pitch of a frequency ratio in 16.16 octaves (65536 per octave): from the table below 100,
// from the logarithm above.
int32_t logFrequencyIndex(const PitchTables& tables, double ratio);

// A knob value (0 to 1) as a frequency ratio spanning +-range semitones around the centre.
float pitchRatioFromKnob(float x, float range);

} // namespace modules
