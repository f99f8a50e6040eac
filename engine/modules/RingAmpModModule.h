#pragma once

#include "engine/modules/PitchedModulator.h"

#include <cstdint>

class CurveTable;

// Effect type 7, "Ring/Amp Mod": a modulator tuned to a note of a scale, in one of seven modes:
// ring modulation of the input by a wavetable oscillator ("RING", "RING-12" an octave down), a
// pitched grain loop cut from the input on the grid ticks ("FLUX", "FLUX-12"), or the oscillator
// alone at half level ("OSC", "OSC-12").
//
// Parameters: 0 "Note", 1 "Pitch", 2 "OSC", 3 "Sync OSC", 4 "L/R", 5 "Modulation", 6 "Dry/Wet",
// 7 "On", 8 "Scale", 9 "Flux", 10 "Volume".
class RingAmpModModule
{
public:
    // The block size and the curve table are not used: the wavetables are built once per
    // process with a curve table of their own.
    RingAmpModModule(double rate, int32_t blockSize, CurveTable* curves);

    void setSampleRate(double rate) { core.setSampleRate(rate); }

    // Each (values, varies) pair is one parameter's block. Of "Flux" only values[0] is read.
    void process(float* left, float* right, const int32_t* triggers, const float* noteValues,
                 int32_t noteVaries, const float* pitchValues, int32_t pitchVaries,
                 const float* syncValues, int32_t syncVaries, const float* lrValues,
                 int32_t lrVaries, const float* fluxValues, const float* volumeValues,
                 int32_t volumeVaries, int32_t mode, int32_t osc, int32_t scale,
                 const float* dryWetValues, int32_t dryWetVaries, bool on, int32_t count);

    const modules::PitchedModulator& getCore() const { return core; }

private:
    modules::PitchedModulator core;
};
