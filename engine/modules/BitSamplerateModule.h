#pragma once

#include "engine/modules/ModuleContract.h"

#include <cstdint>

// Effect type 8, "Bit/Samplerate": a lo-fi stage. Each channel goes through one of 16
// waveshaping curves, an amplitude quantizer ("Bit"), a sample-and-hold ("Sample") and an output
// gain ("Level"); mixed by the two-segment law inside the on/off fade. The hold counter and the
// held value are one pair for both channels: the right channel continues the count where the
// left one left it in the same block.
//
// Parameters in order: 0 "Bit", 1 "Sample", 2 "WS", 3 "Level", 4 "Dry/Wet", 5 "On".
class BitSamplerateModule
{
public:
    static constexpr int32_t shapeCount = 16; // 1 to 16; 0 leaves the signal as it is

    explicit BitSamplerateModule(double sampleRate);

    // A rate below 2000 Hz is taken as 44100 Hz.
    void setSampleRate(double rate);

    // In place. bit and sample are first values, shape the choice 0 to 16 (clamped). count is 0
    // to 64 (a longer call runs as consecutive sub-blocks).
    void process(float* left, float* right, float bit, float sample, int32_t shape,
                 const float* level, int32_t levelVaries, const float* dryWet, int32_t dryWetVaries,
                 bool on, int32_t count);

    // One of the 16 curves on a buffer, in place; every result is clamped to [-1, 1].
    static void waveshape(float* buffer, int32_t shape, int32_t count);
    // The quantizer's level count L for a Bit value: 2^(16 Bit + 0.1) / 2.
    static float quantizerLevels(float bit);
    // The hold length n at a rate: a new value is taken every n + 2 samples.
    static int32_t holdLength(double rate, float sample);

    double getSampleRate() const { return rate; }
    float getFadeValue() const { return fade.value(); }
    int32_t getHoldCounter() const { return holdCounter; }
    float getHeldValue() const { return heldValue; }

private:
    void processChunk(float* left, float* right, float bit, float sample, int32_t shape,
                      const float* level, int32_t levelVaries, const float* dryWet,
                      int32_t dryWetVaries, bool on, int32_t count);
    void reduceChannel(float* buffer, float bit, float sample, int32_t shape, const float* level,
                       int32_t levelVaries, int32_t count);

    double rate;
    int32_t holdCounter = 0;
    float heldValue = 0.0f;
    modules::OnOffFade fade;
    float dryLeft[modules::maxModuleBlock] = {};
    float dryRight[modules::maxModuleBlock] = {};
};
