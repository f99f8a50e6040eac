#pragma once

#include "dsp/framework/iir/Sections.h"

#include <array>
#include <vector>

namespace mfx::pi::hcomb
{

// Third-order Lagrange weights of the taps at -1, 0, 1, 2 around a point x before the integer
// delay.
std::array<float, 4> lagrange3Coefs(float x);

// Gain and delay of a comb gliding across a block, advanced by one step per sample.
struct CombRamp
{
    float gain = 0, gainStep = 0;
    float delay = 0, delayStep = 0;
};

// One audio channel of a tuned comb: a delay line read one period back by Lagrange
// interpolation, a loop biquad, a loop one-pole and a level limiter in the feedback path.
class HyperCombChannel
{
public:
    HyperCombChannel();

    // Rate and the lowest frequency the line must hold; clears the line.
    void setSampleFreq(float rate);
    void setMinFreq(float f);
    void setFreq(float f) { freq = f; }
    void setCombGain(float g) { combGain = g; }
    // Applies the frequency and the comb gain.
    void setDelay();
    void clearBuffers();
    void processBlock(float dst[], const float src[], int n);
    float processSampleMod(CombRamp& ramp, float x);

    dsp::iir::BiquadDf1 loopBiquad;
    float opB0 = 1, opB1 = 0, opA1 = 0; // the loop one-pole
    // The limiter: smoothing time in seconds, the level it scales to, the power threshold.
    void setLimiter(float time, float level, float threshold);

    int getLineLength() const { return int(line.size()); }
    int getIntDelay() const { return intDelay; }
    const std::array<float, 4>& getLagrange() const { return lagrange; }

private:
    void updateBuffer();
    float loop(float r, float x);

    std::array<float, 4> lagrange{};
    std::array<float, 4> scaled{};
    std::vector<float> line;
    int mask = 0;
    int writePos = 0;
    float rate = 44100;
    float freq = 441;
    float delay = 0;
    float minFreq = 50;
    float combGain = 0.5f;
    int intDelay = 0;
    float opX1 = 0, opY1 = 0;
    float power = 0;
    float limCoef = 0;
    float limLevel = 1;
    float limThreshold = 1;
};

} // namespace mfx::pi::hcomb
