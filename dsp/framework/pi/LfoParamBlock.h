#pragma once

#include "dsp/framework/pi/ParamDescSet.h"

namespace mfx::pi
{

// The 11 parameters of a modulation oscillator that several modulation effects end with:
// waveform, sample and hold, smoothing, chaos, phase distortion amount and offset, sign,
// polarity, two variations and the phase set.
constexpr int lfoParamBlockSize = 11;

enum class LfoNames
{
    standard,
    capitalised // "Sample & Hold" and "Sample And Hold" in the sample-and-hold names
};

// Stores the block at base .. base + 10.
void addLfoParamBlock(ParamDescSet& descSet, int base, LfoNames names = LfoNames::standard);

} // namespace mfx::pi
