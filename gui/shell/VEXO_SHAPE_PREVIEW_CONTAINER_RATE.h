#pragma once

#include "gui/shell/VEXO_SG_SELECTOR_ARROW.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The speed factor of one shape, 1 to 1000: a number with a small "x" in front (whole rates
// below 100), or the word "RATE" at 1; arrows step it by one and a double-click on the number
// opens a field for typing any rate. Every change the user makes is announced to the parent
// (rateChanged), which then reads `rate`. The label wears editing colours while its field is
// open; the 300 ms timer switches the colours, so a cancelled edit gets the rate's colours back
// at its next step.
class VEXO_SHAPE_PREVIEW_CONTAINER_RATE : public juce::Component,
                                          public juce::Timer,
                                          public juce::Label::Listener
{
public:
    static constexpr float minRate = 1.0f;
    static constexpr float maxRate = 1000.0f;
    static constexpr int timerMs = 300;
    static constexpr juce::uint32 captionColour = 0xffd3d3d3;

    // The label's colours: label background, text and outline, then the field's text,
    // background and highlight.
    struct Scheme
    {
        juce::uint32 background, text, outline, editorText, editorBackground, editorHighlight;
    };
    static constexpr Scheme aboveOne{0xbfffff00, 0xff000000, 0xff000000,
                                     0xff000000, 0xff000000, 0xff0000ff};
    static constexpr Scheme atOne{0, 0, 0, 0, 0, 0};
    static constexpr Scheme editing{0xff000000, 0xff000000, 0xff000000,
                                    0xffffffff, 0xff000000, 0xffffffff};

    VEXO_SHAPE_PREVIEW_CONTAINER_RATE();
    ~VEXO_SHAPE_PREVIEW_CONTAINER_RATE() override;

    // Limits x to 1..1000 and shows it; with notify the parent hears rateChanged.
    void setRate(float x, bool notify);

    // The rate a typed text stands for: its number limited to 1..1000; a text that is no number
    // (or reads as NaN) gives 1.
    static float rateFromText(const juce::String& text);

    // True when the "x" is drawn in front of the number.
    bool showsTimesSign() const;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;
    void timerCallback() override;
    void labelTextChanged(juce::Label* label) override;

    float rate = minRate;
    juce::Label rateLabel{"Shape_Speed_Label"};
    VEXO_SG_SELECTOR_ARROW decreaseArrow{false, VEXO_SG_SELECTOR_ARROW::triangle};
    VEXO_SG_SELECTOR_ARROW increaseArrow{true, VEXO_SG_SELECTOR_ARROW::triangle};
    bool editingColours = false;

private:
    void applyScheme(const Scheme& s);
    const Scheme& rateScheme() const { return rate > minRate ? aboveOne : atOne; }
};
