#pragma once

#include "plugin/params/SteppedParameter.h"

#include <atomic>
#include <cstdint>

// One exposed host parameter of the root node: ties a JUCE parameter object to the display-list
// generator it drives. Made once, on the message thread, before audio runs; afterwards the fields
// that more than one thread touches are atomics: the editor opens and closes gestures on the
// message thread while the audio thread polls.
struct ParamMapEntry
{
    uint8_t spare = 0;
    uint8_t isChoice = 0;
    // The generator's host slot; the parameter's identifier in decimal.
    int32_t hostSlot = -1;
    char name[128] = {};
    SteppedParameter* choiceParameter = nullptr;
    juce::AudioParameterFloat* floatParameter = nullptr;
    // The last normalised value seen by polling or applying.
    std::atomic<float> lastValue{0.0f};
    // 1 while the editor holds a change gesture open on the parameter.
    std::atomic<uint8_t> gestureActive{0};
    uint8_t hasFollower = 0;
    int32_t midiController = -1;
    // The display-list index of the generator the parameter drives; -1 while it is not listed.
    int32_t targetIndex = -1;
    // Which generator that is: its own host slot (before a duplicate took a free identifier)
    // and how many structure generators with that slot come before it. A rebuild may reorder the
    // display list (a control that takes a modulation generator moves to the shape panels), so
    // the index is found again from these.
    int32_t sourceSlot = -1;
    int32_t sourceOrdinal = 0;
    int32_t choiceCount = 0;
    // Millisecond counter at the last host change of a float parameter during playback; 0 when
    // it changed while stopped.
    std::atomic<uint32_t> lastHostChangeMs{0};
};
