#pragma once

#include "plugin/engine/NodeViewState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What the main view's 2D overlay writes over the OpenGL picture, decided apart from the
// drawing: fonts, captions, value texts, selector captions and the hint texts. Pure functions of
// the element and the view's state, so they are tested without painting.
namespace OverlayText
{
constexpr int fontCount = 54;
constexpr int familyCount = 18;

// The design face and style of a font value in [0, 1]: 18 families, each regular, italic, bold.
struct FontChoice
{
    const char* family;
    const char* style; // "Regular", "Italic" or "Bold"
};
FontChoice fontChoice(float value);
// That font at the height, through the editor's face substitutions.
juce::Font font(float value, float height);
juce::Font font(const char* family, const char* style, float height);

// What the view's state says of one element while the overlay draws it.
struct ElementState
{
    int index = -1;
    bool visible = true; // the masters let it show
    bool dragged = false;
    bool pressed = false;
    bool wheeled = false;
    float viewAspect = 3.0f;
};

// The overlay of one element, in view fractions (boxes are x, y, w, h of the view).
struct ElementOverlay
{
    bool drawsTexts = true;  // false for a name with a leading "-"
    bool active = false;     // a "+" element being edited: its flash is raised to 1
    bool valueShown = false; // the value text is drawn
    juce::String caption;    // empty: no caption
    int captionLines = 1;
    juce::Rectangle<float> captionBox; // grown by a line's height per extra line
    float captionFontHeight = 0.0f;
    juce::String valueText; // empty: none
    juce::Rectangle<float> valueBox;
    float valueFontHeight = 0.0f;
};
ElementOverlay elementOverlay(const NodeViewState& e, const ElementState& s);

// The caption of the label: the part before a ";-", ";" as line breaks, and the two switch
// captions that read differently while parameter 0 is set.
juce::String captionText(const juce::String& label, bool undoCaptions, int& lines);

// The caption of cell j of a selector of this unit; empty when it has none.
juce::String selectorCellCaption(int unit, int j);

// "Drop to Update to 1." and the update's minor number (n - 100, as 0.m or m / 10 . m % 10).
juce::String updateHintText(int updateNumber);

// The settings row's help; empty for an index outside the rows.
juce::String optionHelpText(int index);

// The product name as the about box's bar shows it.
juce::String aboutProductName(const juce::String& productName);
// "Version 1.4.0 - " and the plug-in format's name.
juce::String versionLine(juce::AudioProcessor::WrapperType wrapper);
} // namespace OverlayText
