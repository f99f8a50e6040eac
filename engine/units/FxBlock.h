#pragma once

#include "engine/units/FxParamBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

class Shape;

// Everything a sub-block hands to the DSP object besides the channels, the parameters and the
// sample count.
struct FxBlockInputs
{
    float* sideLeft = nullptr;
    float* sideRight = nullptr;
    float* dryLeft = nullptr;
    float* dryRight = nullptr;
    int32_t* triggers = nullptr;
    const juce::AudioPlayHead::CurrentPositionInfo* transport = nullptr;
    bool* followHostTransport = nullptr;
    bool playing = false;
    const juce::MidiBuffer* midi = nullptr;
    int32_t offset = 0;
    int32_t hostLatency = 0;
    float* recordIndicator = nullptr;
    bool waveformEnabled = false;
    double upstreamValue = 0.0;
    const Shape* firstCurve = nullptr; // type 2: the curves of "WS 1" and "WS 2"
    const Shape* secondCurve = nullptr;
};

// One block as a binding receives it: the node's channels, processed in place, the unit's
// parameter blocks (one per parameter of the type, index = parameter index) and the rest.
struct FxBlockCall
{
    float* left;
    float* right;
    const FxParamBlock* p;
    int32_t nbrParams;
    const FxBlockInputs& in;
    int32_t count;
    Shape* madeCurve = nullptr; // type 2: a curve the module hands back, owned by the unit
};

// The class of the types without DSP object (14, 19 to 59).
class FxNoObject
{
};
