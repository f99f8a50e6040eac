#pragma once

#include "engine/modules/ModuleContract.h"

#include <cstdint>
#include <vector>

// Effect type 3, "Flanger/Chorus": one short modulated delay line per channel with feedback, an
// optional polarity inversion of what enters the lines and a left/right spread of the delay
// position. The position is moved from outside (the unit's generators); the module has no
// oscillator. Mixed by the smoothed linear law inside the on/off fade.
//
// Parameters in order: 0 "Position", 1 "Feedback", 2 "Invert" (as a sign), 3 "L/R", 4 "Dry/Wet",
// 5 "On"; the unit hands Dry/Wet over before L/R.
class FlangerChorusModule
{
public:
    static constexpr float defaultMinimumMs = 0.5f;
    static constexpr float defaultMaximumMs = 2.5f;
    static constexpr int32_t lineSize = 8192;
    static constexpr int32_t lineMask = lineSize - 1;
    static constexpr float maximumFeedback = 0.95f;

    explicit FlangerChorusModule(double sampleRate, float minimumMs = defaultMinimumMs,
                                 float maximumMs = defaultMaximumMs);

    // Returns at once for the stored rate; otherwise re-derives the delays, silences both lines
    // and restarts the mix from 0.
    void setSampleRate(double rate);

    // In place; every parameter is read per sample (values[k * varies]). sign is +1 or -1.
    void process(float* left, float* right, const float* position, int32_t positionVaries,
                 const float* feedback, int32_t feedbackVaries, const float* dryWet,
                 int32_t dryWetVaries, const float* balance, int32_t balanceVaries, float sign,
                 bool on, int32_t count);

    double getSampleRate() const { return rate; }
    float getMinimumDelay() const { return minimumDelay; }
    float getMaximumDelay() const { return maximumDelay; }
    float getMix() const { return mix.value(); }
    float getFadeValue() const { return fade.value(); }

private:
    void deriveDelays();
    void processChunk(float* left, float* right, const float* position, int32_t positionVaries,
                      const float* feedback, int32_t feedbackVaries, const float* dryWet,
                      int32_t dryWetVaries, const float* balance, int32_t balanceVaries, float sign,
                      bool on, int32_t count);
    // One channel's sample: writes the line, reads it back delayed, returns the delayed sample.
    float runLine(std::vector<float>& line, float& feedbackState, float input, float position,
                  float amount, float sign) const;

    double rate;
    float minimumMs;
    float maximumMs;
    float minimumDelay = 0.0f;
    float maximumDelay = 0.0f;
    float delayRange = 0.0f;
    // The last 10 samples lie beyond the wrap at 8192 and are never touched.
    std::vector<float> lineL;
    std::vector<float> lineR;
    int32_t writePosition = 0; // both lines advance together
    float feedbackL = 0.0f;
    float feedbackR = 0.0f;
    modules::SmoothedLinearMix mix;
    modules::OnOffFade fade;
    float inCopyL[modules::maxModuleBlock] = {};
    float inCopyR[modules::maxModuleBlock] = {};
};
