#pragma once

#include "dsp/modulation/verb2/BandSvf.h"
#include "dsp/modulation/verb2/DelayRing.h"
#include "dsp/modulation/verb2/FracAllPass.h"

#include <cstdint>

namespace mfx::pi::verb2
{

// The lengths of the plate's network in seconds (sample counts at 29761 Hz).
struct PlateDelayTable
{
    static constexpr int nbrTaps = 7;
    static constexpr int nbrDiffusers = 4;

    static float seconds(int samplesAt29761) { return float(double(samplesAt29761) / 29761.0); }

    static constexpr int allPass1[2] = {672, 908};
    static constexpr int delay1[2] = {4453, 4217};
    static constexpr int allPass2[2] = {1800, 2656};
    static constexpr int delay2[2] = {3720, 3163};
    // Half 0 feeds the left output, half 1 the right.
    static constexpr int taps[2][nbrTaps] = {{266, 2974, 1913, 1996, 1990, 187, 1066},
                                             {353, 3627, 1228, 2673, 2111, 335, 121}};
    static constexpr int diffusers[nbrDiffusers] = {142, 107, 379, 277};
};

// The delay of one modulated all-pass: its base length scaled by the room size, a sawtooth
// sweep that transposes what passes, and a slow random walk of one point per second.
struct TankModulator
{
    float baseLen = 0; // samples, at room size 1
    float curBase = 0; // samples
    int maxDelay = 0;
    float phase = 0; // [-1, 1)
    float increment = 0;
    int period = 44100; // of the random walk: one second
    int counter = 0;
    float slope = 0;
    float value = 0;
};

// One half of the figure-of-eight: two modulated all-passes with a delay after each, the
// damping filter between them, and the four diffusers and band filter of its output.
struct TankHalf
{
    FracAllPass diffusers[PlateDelayTable::nbrDiffusers];
    BandSvf outBand;
    FracAllPass allPass1;
    DelayRing delay1;
    BandSvf damping;
    FracAllPass allPass2;
    DelayRing delay2;
    TankModulator mod1;
    TankModulator mod2;
    float lenDelay1 = 0; // samples
    float lenDelay2 = 0;
    int taps[PlateDelayTable::nbrTaps] = {};
};

// The diffuse field of the plate reverb: two halves in a loop, half 1 feeding half 0 through a
// 64-sample cross-feed ring, read by seven taps per output. Both all-passes of each half are
// modulated (random movement and a pitch-shifting sweep); the room size scales every length
// and never reallocates. Freeze fades the input out and makes the loop lossless; flush empties
// every line. The random walk's generator restarts at every clear, so tails are reproducible.
class PlateTank
{
public:
    static constexpr float maxRoomSize = 4;
    static constexpr std::uint64_t seed0 = 0x0123456789abcdefull;
    static constexpr std::uint64_t seed1 = 0xb50a4f93e82d71c6ull;
    static constexpr int maxChunk = 64;

    // Sizes every line for the largest room.
    void reset(double fs);
    // flush, then the modulators and the generator back at their start.
    void clearBuffers();
    // Every line and filter state at 0; the modulators run on.
    void flush();
    void process(float outL[], float outR[], const float inL[], const float inR[], int nbrSpl);

    void setDecay(float d) { decay = d; }
    // 1/256 .. 4.
    void setRoomSize(float s);
    // Cents; Multi spreads the shift over the four all-passes of a round trip.
    void setPitch(float cents, bool multi);
    void setInputDiffusion(float amount);
    void setOutputBand(double lowCut, double highCut);
    void setTankDiffusion(float amount);
    void setDampingBand(double lowCut, double highCut);
    void setFreeze(bool on);

    // The next point of the random walk, in [-1, 1).
    float drawRandom();

    const TankHalf& getHalf(int h) const { return halves[h]; }
    float getPitchAmplitude() const { return pitchAmp; }
    bool isFrozen() const { return freezeFlag >= 0.5f; }
    float getFreezeValue() const { return freezeValue; }
    void getGenerator(std::uint64_t& a, std::uint64_t& b) const
    {
        a = rng0;
        b = rng1;
    }

private:
    void applyRoomSize();
    void renderPositions(TankModulator& m, int pos[], int nbrSpl);
    void advanceWalk(TankModulator& m);
    void runHalf(TankHalf& h, float x[], const int pos1[], const int pos2[], float b, int n);
    void scale(float x[], float b, int n) const;

    float sampleFreq = 44100;
    float invSampleFreq = 1.0f / 44100;
    float maxSweep = 0.03f * 44100;
    float minModDelay = 0.001f * 44100;
    TankHalf halves[2];
    float decay = 0.5f;
    float inputDiffusion = 1;
    float tankDiffusion = 1;
    float roomSize = 1;
    float pitchAmp = 0;
    float freezeCoef = 1;
    float freezeValue = 0;
    float freezeFlag = 0;
    DelayRing crossFeed;
    std::uint64_t rng0 = seed0;
    std::uint64_t rng1 = seed1;
    float randDepth = 0.005f * 44100;
    double outLow = 20, outHigh = 20480;
    BandSvf::Coefs outCoefs;
    double dampLow = 2.5, dampHigh = 20480;
    BandSvf::Coefs dampCoefs;
};

} // namespace mfx::pi::verb2
