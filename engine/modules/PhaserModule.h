#pragma once

#include "engine/modules/ModuleContract.h"

#include <cstdint>

// Effect type 4, "Phaser": per channel a chain of six identical first-order all-pass sections
// with feedback from the chain's output to its input; the chain output added to the input cuts
// notches that move with the break frequency. The break frequency is driven from outside through
// "Position" (a linear fraction of half the rate between the two limits, not pre-warped), with a
// left/right spread. Mixed by the smoothed linear law inside the on/off fade. Feedback stops at
// 0.9 and every state at +-10, so the loop cannot run away. While the mix rests at 0 the chain,
// which would be heard times 0, is not run: its sections hold still until the mix opens.
//
// Parameters in order: 0 "Position", 1 "Feedback", 2 "L/R", 3 "Dry/Wet", then a chain gain that
// the unit holds at 1, 4 "On".
class PhaserModule
{
public:
    static constexpr int32_t sectionCount = 6;
    static constexpr float defaultLowHz = 50.0f;
    static constexpr float defaultHighHz = 5000.0f;
    static constexpr float maximumFeedback = 0.9f;
    static constexpr float stateLimit = 10.0f;

    explicit PhaserModule(double sampleRate, float lowHz = defaultLowHz,
                          float highHz = defaultHighHz);

    // Returns at once for the stored rate; otherwise stores it (below 2000 Hz: 44100 Hz) and
    // re-derives both limits. The states are never cleared.
    void setSampleRate(double rate);

    // In place; every parameter is read per sample (values[k * varies]).
    void process(float* left, float* right, const float* position, int32_t positionVaries,
                 const float* feedback, int32_t feedbackVaries, const float* balance,
                 int32_t balanceVaries, const float* dryWet, int32_t dryWetVaries, float chainGain,
                 bool on, int32_t count);

    // One sample of both channels, in place, at the given positions (0 to 1), feedback and mix.
    void allpassStage(float* left, float* right, float positionLeft, float positionRight,
                      float feedback, float mixValue);

    double getSampleRate() const { return rate; }
    float getLowLimit() const { return lowLimit; }
    float getHighLimit() const { return highLimit; }
    float getMix() const { return mix.value(); }
    float getFadeValue() const { return fade.value(); }

private:
    void deriveLimits();
    void processChunk(float* left, float* right, const float* position, int32_t positionVaries,
                      const float* feedback, int32_t feedbackVaries, const float* balance,
                      int32_t balanceVaries, const float* dryWet, int32_t dryWetVaries, bool on,
                      int32_t count);
    float runChain(int channel, float input, float coefficient);
    // Whether the mix stands at 0 and stays there for the whole chunk.
    bool restsDry(const float* dryWet, int32_t dryWetVaries, int32_t count) const;

    double rate;
    float lowHz;
    float highHz;
    float lowLimit = 0.0f;
    float highLimit = 0.0f;
    float feedbackAmount = 0.0f;
    float chainGain = 1.0f;
    float feedbackState[2] = {};
    float sections[2][sectionCount] = {};
    modules::SmoothedLinearMix mix;
    modules::OnOffFade fade;
    float inCopyL[modules::maxModuleBlock] = {};
    float inCopyR[modules::maxModuleBlock] = {};
};
