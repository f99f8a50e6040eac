#pragma once

#include <cstdint>

namespace juce
{
class AudioParameterChoice;
class AudioParameterFloat;
} // namespace juce

// One exposed host parameter of the root node: ties a JUCE parameter object to the display-list
// generator it drives.
struct ParamMapEntry
{
    uint8_t spare = 0;
    uint8_t isChoice = 0;
    int32_t hostSlot = -1;
    char name[128] = {};
    juce::AudioParameterChoice* choiceParameter = nullptr;
    juce::AudioParameterFloat* floatParameter = nullptr;
    float lastValue = 0.0f;
    uint8_t gestureActive = 0;
    uint8_t hasFollower = 0;
    int32_t midiController = -1;
    int32_t targetIndex = -1;
    int32_t choiceCount = 0;
    uint32_t lastHostChangeMs = 0;
};
