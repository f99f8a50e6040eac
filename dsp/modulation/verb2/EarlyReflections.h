#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/modulation/verb2/DelayRing.h"

#include <cstdint>
#include <vector>

namespace mfx::pi::verb2
{

// Second-order high-pass at 5 Hz (damping 2 sqrt 2) in state-variable form, on each output
// channel of the plate reverb.
class OutputHighPass
{
public:
    void setSampleFreq(double fs);
    void process(float buf[], int nbrSpl);
    void clearBuffers() { s1 = s2 = 0; }

private:
    float sampleFreq = 44100;
    float cutoff = 5;
    float c0 = 1, c1 = 0, c2 = 0;
    float s1 = 0, s2 = 0;
};

struct ReflectionTap
{
    int position = 0; // samples behind the predelayed input
    float gain = 0;
};

// One channel's predelay and early reflections: up to 64 taps of pseudo-random spacing, sign
// and size under an exponential envelope, read from the predelay's own memory. It also holds
// the three block buffers that the effect passes between its stages and the channel's output
// high-pass.
class EarlyReflections
{
public:
    static constexpr int maxTaps = 64;
    static constexpr int maxChunk = 64;

    // The integer mix the tap patterns are drawn from.
    static std::uint32_t hash(std::uint32_t x);

    // Memory for one second of predelay and reflection span together, and block buffers for
    // maxBlockLen samples.
    void reset(double fs, int maxBlockLen);
    // Ring contents and write position; the taps and the high-pass keep theirs.
    void clearBuffers() { ring.clearBuffers(); }

    // Rebuilds the tap list of channel chn: count taps over `duration` seconds whose envelope
    // falls from 1 to `decay`, scaled by depthScale.
    void setTaps(int chn, int count, double duration, double decay, double depthScale);
    void setPredelay(int samples);
    // The right channel's taps, moved towards the left channel's by 1 - depth.
    void blendWith(const EarlyReflections& left, double depth);

    // P gets the input delayed by the predelay, E the reflections.
    void process(float predelayed[], float reflections[], const float in[], int nbrSpl);

    int getNbrTaps() const { return nbrTaps; }
    const ReflectionTap& getTap(int i) const { return taps[i]; }
    int getPredelay() const { return tapOffset; }
    int getMaxPredelay() const { return ring.getMaxDelay(); }

    float* bufP() { return bufs[0].data(); }
    float* bufE() { return bufs[1].data(); }
    float* bufT() { return bufs[2].data(); }
    OutputHighPass& useHighPass() { return highPass; }

private:
    double sampleFreq = 44100;
    ReflectionTap taps[maxTaps];
    int nbrTaps = 0;
    DelayRing ring;
    int tapOffset = 0;
    std::vector<float, fstb::AllocAlign<float, 16>> bufs[3];
    OutputHighPass highPass;
};

} // namespace mfx::pi::verb2
