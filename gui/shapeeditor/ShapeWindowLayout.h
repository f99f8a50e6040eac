#pragma once

#include <juce_graphics/juce_graphics.h>

// The shape editor window's split: the curve editor on the left, the tool panel on the right
// (two pixels further, 96 % of the height), the library browser over everything.
namespace shapewindow
{
struct Layout
{
    juce::Rectangle<int> curveEditor, toolPanel, library;
};

Layout layout(int width, int height, float splitRatio);
} // namespace shapewindow
