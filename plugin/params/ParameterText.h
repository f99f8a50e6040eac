#pragma once

#include "engine/shapes/ChoiceQuantize.h"

#include <juce_core/juce_core.h>

#include <array>

// Display text of a normalised value (0 .. 1) of a given parameter kind: kinds 0 to 85 are the
// ordinary kinds, codes from 10000 on name a parameter of a framework effect. Every function
// appends to the string it is given and changes nothing else; they may run on any thread, the
// audio thread included once prepareParameterTexts has run.
namespace paramtext
{
constexpr int nbrKinds = 86;
// 10000 + 100 x (effect type - 60) + parameter index
constexpr int firstFxKind = 10000;
constexpr int fxKindsPerType = 100;
} // namespace paramtext

void formatParameterText(juce::String& out, int kind, float x);

// The value-to-text callback of kind k for a host parameter whose range is 0 to 100: the value is
// scaled to 0 .. 1 and clamped; the length argument is not used.
using KindTextCallback = juce::String (*)(float value, int maximumStringLength);
extern const std::array<KindTextCallback, paramtext::nbrKinds> kindTextCallbacks;

// "C-2" for 0, "C3" for 60, "G8" for 127; a negative note appends nothing.
void formatMidiNoteName(juce::String& out, int note);

// The texts of kinds 25, 63, 68, 76 and 77.
void formatFilterTypeText(juce::String& out, float x);
void formatOffOr1To10Text(juce::String& out, float x);
void formatOffOrNumberText(juce::String& out, float x);
void formatFilterTypeTextExt(juce::String& out, float x);
void formatModulatorTypeText(juce::String& out, float x);

// Where the control of a control-generator role is placed: 0 to 8.
int roleKnobPlacement(int role);

// Builds what the texts build once (the effect descriptors, the cutoff mapping), so that no
// later call, on whatever thread, has to.
void prepareParameterTexts();
