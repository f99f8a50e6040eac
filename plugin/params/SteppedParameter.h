#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// A host parameter of a few steps (a switch, a mode, a list), as the processor exposes its
// choice generators. It holds the normalised value the host gave it and reports that value back,
// the same through every plug-in format: a host that sets 0.7 reads 0.7, and so does one that
// restores a state saved while it stood there. Its step is the one the VST3 SDK gives that value
// (the range split into as many equal parts as there are steps, each part closed below, the last
// one closed above too: 0.5 of two steps is the second); the engine plays the step, and a value
// the engine sets is the step's own value, index / (steps - 1). With a single step it holds and
// reports 0.
class SteppedParameter : public juce::RangedAudioParameter
{
public:
    SteppedParameter(const juce::ParameterID& id, const juce::String& name,
                     const juce::StringArray& choices, int defaultIndex);

    // The texts of the steps, in order.
    const juce::StringArray choices;

    // The step of a normalised value among `steps`: floor(value x steps), held to the last.
    static int stepOf(float value, int steps) noexcept;
    // The value a step stands for: index / (steps - 1); 0 for a single step.
    static float valueOfStep(int index, int steps) noexcept;

    // The step the held value falls in.
    int getIndex() const noexcept;
    // Moves to a step's own value and tells the host, unless the value is in that step already.
    SteppedParameter& operator=(int index);

    float getValue() const override { return held.load(std::memory_order_relaxed); }
    void setValue(float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return choices.size(); }
    bool isDiscrete() const override { return true; }
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    const juce::NormalisableRange<float> range;
    const float defaultValue;
    std::atomic<float> held;
};
