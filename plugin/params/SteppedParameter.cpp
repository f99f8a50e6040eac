/*
 * Converts between a host's normalised value and a step index, and keeps the value as the host
 * gave it, within 0 to 1. Two static conversions carry the arithmetic; the range, the default, the
 * text and the index go through them and so agree on the step limits. The step itself is not
 * stored but worked out from the atomic held value on each read.
 */
#include "plugin/params/SteppedParameter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Plain values are the step indexes; a single step still needs a range of some width.
juce::NormalisableRange<float> rangeOf(int steps)
{
    return juce::NormalisableRange<float>(
        0.0f, float(std::max(steps - 1, 1)),
        [steps](float, float, float v) { return float(SteppedParameter::stepOf(v, steps)); },
        [steps](float, float, float v)
        { return SteppedParameter::valueOfStep(int(std::round(v)), steps); },
        [](float start, float end, float v) { return juce::jlimit(start, end, std::round(v)); });
}
} // namespace

SteppedParameter::SteppedParameter(const juce::ParameterID& id, const juce::String& name,
                                   const juce::StringArray& entries, int defaultIndex)
    : juce::RangedAudioParameter(id, name), choices(entries), range(rangeOf(entries.size())),
      defaultValue(valueOfStep(defaultIndex, entries.size())), held(defaultValue)
{
}

int SteppedParameter::stepOf(float value, int steps) noexcept
{
    if (steps <= 1 || !(value > 0.0f)) // NaN too
        return 0;
    if (value >= 1.0f)
        return steps - 1;
    // With three steps 0.5 gives int(1.5) = 1 and 0.7 gives int(2.1) = 2.
    return std::min(int(value * float(steps)), steps - 1);
}

float SteppedParameter::valueOfStep(int index, int steps) noexcept
{
    if (steps <= 1 || index <= 0)
        return 0.0f;
    if (index >= steps - 1)
        return 1.0f;
    // Falls back into its own step: 1 of 3 gives 0.5, which stepOf turns into 1 again.
    return float(index) / float(steps - 1);
}

int SteppedParameter::getIndex() const noexcept
{
    return stepOf(getValue(), choices.size());
}

SteppedParameter& SteppedParameter::operator=(int index)
{
    // A two-step value of 0.7 is already step 1, so assigning 1 must not overwrite it with 1.0.
    if (getIndex() != index)
        setValueNotifyingHost(valueOfStep(index, choices.size()));
    return *this;
}

void SteppedParameter::setValue(float newValue)
{
    const float v = choices.size() <= 1 || !(newValue > 0.0f) ? 0.0f : std::min(newValue, 1.0f);
    held.store(v, std::memory_order_relaxed);
}

juce::String SteppedParameter::getText(float value, int) const
{
    return choices[stepOf(value, choices.size())];
}

float SteppedParameter::getValueForText(const juce::String& text) const
{
    // A text that is not in the list keeps the current value.
    const int index = choices.indexOf(text);
    return index >= 0 ? valueOfStep(index, choices.size()) : getValue();
}
