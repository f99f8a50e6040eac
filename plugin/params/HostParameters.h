#pragma once

#include "plugin/commands/ExchangeGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

class EngineNode;
struct ParamMapEntry;

// The host parameters of the root node: one per exposed display-list generator, made from its
// label and parameter kind (EngineNode::createHostParameters, HostParameters.cpp).
namespace hostparams
{
// The kind whose entry count comes from the generator's own settings.
constexpr int computedChoiceKind = 51;
constexpr int computedChoiceCount = -2;
// A host change during playback keeps the host's value against a push for this long.
constexpr uint32_t hostMoveHoldMs = 10000;

// Entries of the choice parameter of a kind; 0 for a float parameter, computedChoiceCount for
// kind 51.
int getParamKindDisplay(int kind);

// The parameter name of a generator's final label: leading "+" (or else "*") removed, the text
// before the first ":", every ";" a blank, blanks collapsed, trimmed.
juce::String parameterName(const juce::String& label);

// The smallest n in 0..127 for which the label holds ":QELMCC<n>:", else -1.
int midiControllerOf(const juce::String& label);

// The values the host left its stepped parameters at, where they are not a step's own value
// (a host that set 0.7 on a switch of two steps): the host chunk keeps them, so that a restored
// state gives the host back the values it read before the save, in the step the engine plays.
// They live in one element of "Preset_Data" that the generator elements' readers pass over
// (its tag addresses no slot), one attribute "V" + identifier per parameter, the value times
// 100000.
struct StepValue
{
    int32_t identifier = -1;
    float value = 0.0f;
};
constexpr const char* stepValuesTag = "STEPS";
std::vector<StepValue> stepValuesOf(const std::vector<ParamMapEntry*>* list);
void writeStepValues(juce::XmlElement& presetData, const std::vector<StepValue>& values);
std::vector<StepValue> readStepValues(const juce::XmlElement* presetData);
} // namespace hostparams

// A value the engine sets a host parameter to.
struct HostPushValue
{
    ParamMapEntry* entry = nullptr;
    float value = 0.0f;
};

// The engine's values to the host, after a state or preset load or on the editor's request: the
// audio thread clears the effect tails and takes the values from the tree (apply, through the
// exchange gate's hand-over); the message thread then sets the parameters and tells the host
// (completed).
class HostParameterPush : public EngineWork
{
public:
    explicit HostParameterPush(EngineNode& root);

    void apply() noexcept override;
    void completed() override;

    // After apply: a stepped parameter whose value the host chunk kept gets that value back,
    // when it lies in the step the engine set.
    void keepStepValues(const std::vector<hostparams::StepValue>& kept);

    // What apply found, in list order.
    const std::vector<HostPushValue>& values() const { return pushed; }

private:
    EngineNode& root;
    std::vector<HostPushValue> pushed; // room for every entry, so apply never allocates
};

// Deletes a list that no processor registered, with its parameter objects (a registered
// parameter belongs to its processor).
void deleteUnregisteredHostParameters(std::vector<ParamMapEntry*>* list);
