#pragma once

#include <juce_graphics/juce_graphics.h>

// The tool buttons' icon sheet: 22 columns by 2 rows of 64 x 64 cells with alpha, row 0 drawn
// while a button is down, row 1 while it is up. Composed at build time from the vector sources
// in resources/images/toolicons by the image tool; decoded once and cached.
namespace ToolIconSheet
{
constexpr int columns = 22;
constexpr int rows = 2;
constexpr int cellSize = 64;
constexpr int downRow = 0;
constexpr int upRow = 1;

juce::Image image();
} // namespace ToolIconSheet
