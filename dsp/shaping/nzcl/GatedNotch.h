#pragma once

#include "dsp/framework/iir/EnvFollowerAR.h"
#include "dsp/framework/iir/Sections.h"

namespace mfx::pi::nzcl
{

// One notch whose depth is gated by the level of its band: a band-pass isolates the band, a
// follower measures its mean square, and the band is subtracted fully while its RMS stays at or
// below the threshold, less and less above it, and not at all from rangeFactor times it.
class GatedNotch
{
public:
    static constexpr float rangeFactor = 20;
    // Below this threshold the notch is off and passes its input.
    static constexpr float minThreshold = 1e-9f;
    // The depth is interpolated linearly over chunks of this length.
    static constexpr int chunkLen = 64;
    static constexpr float minAttack = 0.005f; // s
    static constexpr float minRelease = 0.05f; // s

    // The rate, the longest block and the buffer (maxBlock floats) for the band-pass output.
    void reset(float rate, int maxBlock, float* workBuf);
    void setFreq(float hz, float selectivity);
    void setThreshold(float level) { threshold = level; }
    // n samples from src to dst (which may be the same buffer), n at most the reset maximum.
    void process(float dst[], const float src[], int n);
    void clearBuffers();

    float getThreshold() const { return threshold; }
    const dsp::iir::BiquadDf1& getBandPass() const { return bandPass; }
    const dsp::iir::EnvFollowerAR& getFollower() const { return follower; }

    // The gain of the band subtracted at a mean-square level e.
    static float depthAt(float e, float threshold);

private:
    void design();

    float sampleFreq = 44100;
    float invSampleFreq = 1.0f / 44100;
    int maxBlockLen = 0;
    float freq = 5000;
    float sel = 0.25f;
    float threshold = 1;
    bool dirty = true;
    dsp::iir::BiquadDf1 bandPass;
    dsp::iir::EnvFollowerAR follower;
    float* work = nullptr;
};

} // namespace mfx::pi::nzcl
