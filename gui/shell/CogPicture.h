// The cog that the settings toggle and the settings page draw: a filled disc with a black hole
// and ten teeth around it, turned by `turn` radians.
#pragma once

#include <juce_graphics/juce_graphics.h>

void drawCog(juce::Graphics& g, float cx, float cy, float radius, float toothRadius, float turn,
             juce::Colour colour);
