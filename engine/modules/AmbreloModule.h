#pragma once

#include "engine/modules/ModuleContract.h"
#include "engine/modules/ToneFilter.h"

#include <cstdint>
#include <vector>

// An all-pass in double precision on a ring of 32768 (any delay reads inside the ring): its loop
// and its output both take the value written delay + 1 samples back, so that it passes every
// frequency at unit gain. (With the output one sample nearer than the loop, each unit lifted the
// top of the band by up to (1 + g) / (1 - g), +15 dB, in narrow teeth; four in a row whistled.)
class DoubleAllPass
{
public:
    static constexpr int32_t ringSize = 32768;
    static constexpr int32_t ringMask = ringSize - 1;

    DoubleAllPass(double gain, int32_t delay);

    void setDelay(int32_t d) { delay = d; }
    int32_t getDelay() const { return delay; }

    double process(double x)
    {
        // A non-finite input would stay in the ring for good.
        x = modules::stateSample(x);
        double* const r = ring.data();
        const double back = r[(index - delay - 1) & ringMask];
        const double v = modules::stateSample(back * g + x);
        r[index] = v;
        const double y = modules::flushDenormal(back - v * g);
        index = (index + 1) & ringMask;
        last = y;
        return y;
    }

    // process over count samples in place (count at most maxModuleBlock), the same sample by
    // sample; a delay of at least count reads only what earlier chunks wrote, so the reads, the
    // arithmetic and the writes each run as one pass over the chunk.
    void processBlock(double* x, int32_t count);

    // Zeroes the ring, the index and the last output.
    void clearBuffers();

private:
    std::vector<double> ring;
    double g;
    int32_t delay;
    int32_t index = 0;
    double last = 0.0;
};

// Effect type 10, "Ambrelo": a stereo diffusion reverb. Each channel passes through the tone
// filter of the reverb, is scaled by "Send", runs through four all-passes in series whose delays
// follow "Size", and is read back from a ring of 8192 at eight neighbouring taps whose sum is the
// wet signal. The "Rnd" knobs shift the delay lengths of each side. Mixed by the two-segment law
// inside the on/off fade. A change of Size or of a Rnd pair, a finished fade-out and a clear
// silence all delay memory.
//
// Parameters in order: 0 "Size", 1 "Send", 2 "Color", 3 "L Rnd 1", 4 "L Rnd 2", 5 "R_Rnd 1",
// 6 "R_Rnd 2", 7 "Dry/Wet", 8 "On".
class AmbreloModule
{
public:
    static constexpr int32_t allPassCount = 4;
    static constexpr int32_t tapCount = 8;
    static constexpr int32_t tapRingSize = 8192;
    static constexpr int32_t tapRingMask = tapRingSize - 1;
    static constexpr double allPassGain = 0.7071;

    // The unit passes 0.5 for the colour, the size and the four Rnd values.
    AmbreloModule(double sampleRate, float color, float size, float leftRnd1, float leftRnd2,
                  float rightRnd1, float rightRnd2);
    AmbreloModule(const AmbreloModule&) = delete;
    AmbreloModule& operator=(const AmbreloModule&) = delete;

    // Stores the rate and derives the tap delays from it; clears nothing, and the tone filter
    // keeps the coefficients of the rate at which Color was last applied.
    void setSampleRate(double rate);
    // The all-pass delays for a size term (Size x 17), then clear.
    void setSize(float sizeTerm);
    void setColor(float color);
    void setFilter(float colorTerm, float resonance, float rate);
    // The value groups of a side: the fraction of |Rnd 1 x 125.22545| times range, plus Rnd 2 x
    // 100.
    float rndValueLeft(float range) const;
    float rndValueRight(float range) const;
    // Zeroes the all-passes, the tap rings and the chain values; the tap write index, the tone
    // filter and the remembered values stay.
    void clear();

    // In place; Color, Size and the Rnd values are the first values of their blocks. count is 0
    // to 64 (a longer call runs as consecutive sub-blocks).
    void process(float* left, float* right, const float* send, int32_t sendVaries,
                 const float* dryWet, int32_t dryWetVaries, float color, float size, float leftRnd1,
                 float leftRnd2, float rightRnd1, float rightRnd2, bool on, int32_t count);

    double getSampleRate() const { return rate; }
    float getFadeValue() const { return fade.value(); }
    int32_t getAllPassDelay(int side, int k) const { return sides[side].allPasses[k].getDelay(); }
    int32_t getTapDelay(int side, int k) const { return sides[side].tapDelays[k]; }
    float getSizeTerm() const { return lastSizeTerm; }
    const modules::ToneFilter& toneFilter() const { return tone; }

private:
    struct Side
    {
        explicit Side(float rnd1, float rnd2);
        float rnd1;
        float rnd2;
        float allPassValue = 0.0f; // the value of every slot of the side's all-pass group
        float tapValue = 0.0f;     // and of its tap group
        std::vector<DoubleAllPass> allPasses;
        std::vector<double> tapRing;
        int32_t tapDelays[tapCount] = {};
        double chainValue = 0.0;
        modules::ToneFilterState tone;
    };

    static float rndValue(const Side& s, float range);
    void fillValueGroups(Side& s);
    void deriveTapDelays(Side& s);
    void processChunk(float* left, float* right, const float* send, int32_t sendVaries,
                      const float* dryWet, int32_t dryWetVaries, float color, float size,
                      float leftRnd1, float leftRnd2, float rightRnd1, float rightRnd2, bool on,
                      int32_t count);
    // A chunk of one side in place, stage by stage: the tone filter, the send, each all-pass
    // over the whole chunk, then the taps.
    void processSide(Side& s, float* x, const float* send, int32_t sendVaries, int32_t count);

    double rate;
    Side sides[2];
    int32_t tapIndex = 0;
    float lastColor = 0.0f;
    float lastSizeTerm;
    modules::ToneFilter tone;
    modules::OnOffFade fade;
    float dryLeft[modules::maxModuleBlock] = {};
    float dryRight[modules::maxModuleBlock] = {};
};
