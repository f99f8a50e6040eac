#pragma once

#include "gui/shapeeditor/ToolTable.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the tool panel puts its controls, as arithmetic on its size, the library size and the
// generator mode, and which of them it shows.
namespace toolpanel
{
constexpr int kModeFlw = 0;
constexpr int kModeLfo = 1;
constexpr int kModeSeq = 2;
constexpr int kMorphHolder = 4; // the one knob holder the panel ever shows
constexpr int kStripSlots = 10;
constexpr int kToolGridRows = 10;
constexpr int kToolMargin = 95;

struct Layout
{
    bool valid = false;         // false for a panel below 1 x 1: nothing moves
    int titleHeight = 0;        // T
    int columnWidth = 0;        // C, the thumbnail strip
    int toolAreaWidth = 0;      // A
    bool toolGridValid = false; // false when the grid is too small to move the buttons
    std::array<juce::Rectangle<int>, tools::kToolCount> toolButtons{};
    juce::Rectangle<int> helpLine, closeButton, shapeStrip, morphHolder, morphModeButton,
        addShapeButton;
};

// A cell of a 10-row grid over (x0, y0, w, h), spanning the width fractions `from` to `to` with
// a margin in percent.
juce::Rectangle<int> gridCell(float x0, float y0, float w, float h, int row, float from, float to,
                              int margin);

Layout layout(int width, int height, int libraryShapes, int mode);

struct Visibility
{
    bool strip = false; // the shape strip and the "+" button
    bool morphHolder = false;
    bool notFlwButtons = false; // MORPH MODE, CHOP ALL, LOAD and SAVE MORPH SHAPE, UNDO
};

Visibility visibility(int mode);
bool toolButtonShown(int type, int mode);

// The title: the value with two decimals while it is shown and not 0, else the generator name up
// to its first "_", then up to its first ":".
juce::String title(const juce::String& generatorName, bool valueShown, float value);
} // namespace toolpanel
