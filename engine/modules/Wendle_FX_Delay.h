#pragma once

#include "engine/modules/ModuleContract.h"

#include <cstdint>
#include <vector>

// Effect type 0, "Delay": a stereo feedback delay of up to 8 s per channel. The delay time
// glides and is read with a 4-point cubic; a send level feeds the lines, a balance shortens one
// side, and the output mixes by the two-segment law inside the on/off fade.
//
// Parameters in order: 0 "Time", 1 "Feedback", 2 "Dry/Wet", 3 "Send", 4 "L/R", 5 "On".
class Wendle_FX_Delay
{
public:
    static constexpr double defaultMaximumSeconds = 8.0;
    static constexpr float defaultMaximumSlope = 0.3f;
    // Samples of each line zeroed per call while the module is off.
    static constexpr int32_t clearChunk = 8192;

    explicit Wendle_FX_Delay(double sampleRate, double maximumSeconds = defaultMaximumSeconds,
                             float maximumSlope = defaultMaximumSlope);
    virtual ~Wendle_FX_Delay();
    Wendle_FX_Delay(const Wendle_FX_Delay&) = delete;
    Wendle_FX_Delay& operator=(const Wendle_FX_Delay&) = delete;

    // Re-allocates both lines for the rate every time, even when it is unchanged. The fade
    // value survives.
    void setSampleRate(double rate);
    // Zeroes both lines at once and forgets the smoothed values. The fade value survives.
    void clear();

    // In place on left and right. Each pair is (values, varies) of one parameter; of L/R only
    // element 0 of its values is read. count is 0 to 64.
    void process(float* left, float* right, const float* timeValues, int32_t timeVaries,
                 const float* feedbackValues, int32_t feedbackVaries, const float* dryWetValues,
                 int32_t dryWetVaries, const float* sendValues, int32_t sendVaries,
                 const float* balance, bool on, int32_t count);

    // Cubic read of one line at a fractional delay (in samples) behind the write position.
    float readInterpolated(const float* line, float delay) const;

    double getSampleRate() const { return sampleRate; }
    int32_t getBufferLength() const { return bufferLength; }
    float getRampLimit() const { return rampLimit; }
    float getFadeValue() const { return fade.value(); }
    bool isClearing() const { return clearing; }
    int32_t getClearPosition() const { return clearPosition; }
    int32_t getWritePosition() const { return writePosition; }
    // Channel 0 is left, 1 right; -1 while not set.
    float getCurrentDelay(int channel) const { return curDelay[channel]; }
    float getCurrentFeedback(int channel) const { return curFeedback[channel]; }
    float getCurrentDryWet() const { return curDryWet; }
    const float* getLine(int channel) const { return channel == 0 ? lineL.data() : lineR.data(); }

private:
    static constexpr float unset = -1.0f;
    static constexpr float minDelay = 10.0f;

    void allocateLines();
    void setRampLimit();
    void forgetSmoothedValues();
    void clearNextChunk();
    void processChunk(float* left, float* right, const float* timeValues, int32_t timeVaries,
                      const float* feedbackValues, int32_t feedbackVaries,
                      const float* dryWetValues, int32_t dryWetVaries, const float* sendValues,
                      int32_t sendVaries, float balance, bool on, int32_t count);

    double sampleRate;
    double maximumSeconds;
    float maximumSlope;
    float rampLimit = 0.0001f;
    std::vector<float> lineL;
    std::vector<float> lineR;
    int32_t bufferLength = 0;
    float bufferLengthF = 0.0f;
    int32_t writePosition = 0;

    float curDelay[2] = {unset, unset};
    float curFeedback[2] = {unset, unset};
    float curDryWet = unset;

    modules::OnOffFade fade;
    int32_t clearPosition = 0;
    bool clearing = false;

    float inCopyL[modules::maxModuleBlock] = {};
    float inCopyR[modules::maxModuleBlock] = {};
};
