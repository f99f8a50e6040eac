/*
 * Splits the width by splitRatio: 1000 pixels at 0.7 give a 700 pixel editor and a 298 pixel panel
 * from 702; an empty window gives empty rectangles.
 */
#include "gui/shapeeditor/ShapeWindowLayout.h"

namespace shapewindow
{
Layout layout(int width, int height, float splitRatio)
{
    Layout l;
    if (width <= 0 || height <= 0)
        return l;
    const float w = float(width), h = float(height), s = splitRatio;
    l.curveEditor = {0, 0, juce::roundToInt(w * s), height};
    l.toolPanel = {juce::roundToInt(w * s + 2.0f), 0, juce::roundToInt((1.0f - s) * w - 2.0f),
                   juce::roundToInt(0.96f * h)};
    l.library = {0, 0, width, height};
    return l;
}
} // namespace shapewindow
