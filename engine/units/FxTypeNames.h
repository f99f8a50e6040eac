#pragma once

#include <juce_core/juce_core.h>

// Assigns the display name of effect type fxType (0 to 91) to out, from the unit type table. Any
// other id, a negative one included, leaves out exactly as it was.
void getEffectTypeName(juce::String& out, int fxType);
