#pragma once

#include <array>

// Half-band coefficient sets shared by every instance of the effects that use them, designed
// once per process on first use (thread-safe).
namespace mfx::dsp::iir
{

struct Ovrspl4xCoefs
{
    std::array<double, 3> stage42; // 4x -> 2x
    std::array<double, 8> stage21; // 2x -> 1x
};

// 3 at 0.255 and 8 at 0.01 (ladder filter, diode clipper).
const Ovrspl4xCoefs& ovrspl4xCoefsSteep();
// 3 at 0.225513 and 8 at 0.0159287 (distortions, squeezer, flanger).
const Ovrspl4xCoefs& ovrspl4xCoefsDisto();

// Delay in samples at sampleFreq of one 4x chain (upsampler then downsampler) built on the set,
// at 1 kHz: the group delay of the 2x stage (counted at 2 fs) and of the 4x stage (at 4 fs),
// once for each direction, less the sample (at each stage's rate) by which the decimator is
// ahead of the design's form: it takes its output with the later input of each pair. About 3.25
// for the distortion set and 3.02 for the steep one, at every common rate.
double ovrspl4xDelay(const Ovrspl4xCoefs& set, double sampleFreq);
// That delay rounded to the nearest sample: 3 for both sets at every common rate.
int ovrspl4xLatency(const Ovrspl4xCoefs& set, double sampleFreq);

} // namespace mfx::dsp::iir
