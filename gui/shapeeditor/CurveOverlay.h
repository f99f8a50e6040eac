#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// The 2D overlay over the curve editor's OpenGL picture: click markers for screen recordings,
// the note under a pitch point, the caption of the hovered tool, the "SELECT MODE" label and the
// black cover of the editor's fade. `plan` decides what is drawn where from the editor's fades;
// `paint` draws a plan, so that the decisions are checked without a graphics context.
namespace curveoverlay
{
// What the overlay reads of the curve editor.
struct State
{
    bool showClicks = false;
    float leftClickFade = 0.0f;
    float rightClickFade = 0.0f;
    bool clickWasDouble = false;
    float shiftFade = 0.0f;
    juce::Point<float> clickPoint;
    float noteLabelFade = 0.0f;
    int noteBase = 0;
    int noteNumber = 0;
    float captionFade = 0.0f;
    int captionTool = -1;
    float selectionStart = 0.0f;
    float selectionEnd = 0.0f;
    float selectModeCaptionFade = 0.0f;
    float cover = 0.0f;
};

struct Ring
{
    juce::Rectangle<float> bounds;
    float lineWidth = 0.0f;
    juce::Colour colour;
};

struct Text
{
    juce::String text;
    juce::Rectangle<float> area;
    float fontHeight = 0.0f;
    juce::Justification justification = juce::Justification::centred;
    juce::Colour colour;
};

struct Plan
{
    std::vector<Ring> rings;
    std::vector<Text> texts;
    std::optional<juce::Colour> cover;
};

// The caption of tool button `tool`; empty for the tools that have none.
juce::String captionText(int tool);
// The ring radius of a click marker at fade f for a height h: it widens as it fades.
float clickRadius(float fade, float height);

Plan plan(const State& state, int width, int height);
// Draws in the typeface "Impact", style "Italic" (or its stand-in).
void paint(juce::Graphics& g, const Plan& plan);
} // namespace curveoverlay
