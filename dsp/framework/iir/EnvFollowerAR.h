#pragma once

namespace mfx::dsp::iir
{

// Attack/release follower of a level (the input is not rectified).
struct EnvFollowerAR
{
    float sampleFreq = 44100;
    float attackTime = 0.001f;
    float releaseTime = 0.1f;
    float state = 0;
    float attackCoef = 0.022421021f;
    float releaseCoef = 0.00022673162f;

    void setSampleFreq(double fs);
    void setTimes(float attack, float release);
    void updateCoefs();
    float processBlock(const float src[], int nbrSpl);
    // Follows the squares; returns the square root of the state.
    float processBlockRms(const float src[], int nbrSpl);
    // nbrSpl samples of a constant input in one step.
    float processConst(float x, int nbrSpl);
    void clearBuffers() { state = 0; }
};

} // namespace mfx::dsp::iir
