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

// Latency in samples at sampleFreq of one 4x chain (upsampler then downsampler) built on the
// set: the group delay at 1 kHz of the 2x stage (counted at 2 fs) and of the 4x stage (at 4 fs),
// once for each direction, rounded to the nearest integer. 4 for the distortion set at every
// common rate.
int ovrspl4xLatency(const Ovrspl4xCoefs& set, double sampleFreq);

} // namespace mfx::dsp::iir
