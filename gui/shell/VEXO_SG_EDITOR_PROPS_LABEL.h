#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The framed red box in which the tool panel flashes a short message. The owner shows one with
// show() (level 4); the level falls by 3 a second, and the text is drawn with alpha min(1, level):
// fully visible for one second, then gone a third of a second later.
class VEXO_SG_EDITOR_PROPS_LABEL : public juce::Component, public juce::Timer
{
public:
    static constexpr float shownLevel = 4.0f;
    static constexpr float fallPerSecond = 3.0f;
    static constexpr int timerMs = 30;
    static constexpr juce::uint32 boxColour = 0x26ff0000;
    static constexpr juce::uint32 stripeColour = 0x0fff0000;

    VEXO_SG_EDITOR_PROPS_LABEL();

    void show(const juce::String& text);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    juce::String message;
    float messageLevel = 0.0f;
    uint32_t lastTickMs;
};
