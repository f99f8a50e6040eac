#pragma once

#include "engine/units/FxParamBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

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
    // The host block's MIDI, which type 9 adds to; offset is the sub-block's first sample in
    // the host block, hostBlockLength the host block's length (0: the sub-block ends it).
    juce::MidiBuffer* midi = nullptr;
    int32_t offset = 0;
    int32_t hostBlockLength = 0;
    float* recordIndicator = nullptr;
    bool waveformEnabled = false;
    double upstreamValue = 0.0;
    // Type 2: the current shapes of the generators that "WS 1" and "WS 2" are linked to (the
    // module clears the freshness marker of the first), and the pending shape of the first
    // generator, where a display curve goes.
    Shape* firstCurve = nullptr;
    Shape* secondCurve = nullptr;
    std::unique_ptr<Shape>* displayTarget = nullptr;
    // The processor's per-block context, handed to the freeze engines of types 16 and 18.
    void* blockContext = nullptr;
    // Where an object asks its unit to post a reply to the editor (ReplyId; types 6 and 13 when
    // an export failed), with the reply's first integer. Written only then; null where nobody
    // listens.
    int32_t* reply = nullptr;
    int32_t* replyArgument = nullptr;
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
    // Type 2: the display curve made in this block, already in the display target; not owned.
    Shape* madeCurve = nullptr;
};

// The class of the types without DSP object (14, 19 to 59).
class FxNoObject
{
};
