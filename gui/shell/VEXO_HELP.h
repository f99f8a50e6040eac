#pragma once

#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// One short help text. A new text cross-fades with the old one in about a fifth of a second, a
// withdrawn one fades out in half a second. In the preset bar the line carries a "?" glyph at its
// left end whose two rings ripple once each time help is switched on or off; in panel style (the
// shape editor's tool panel) it is text only and a click hides or shows the text.
// Message thread only; its queue stays empty.
class VEXO_HELP : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int tickMs = 10;
    static constexpr float crossFadePerSecond = 4.9f;
    static constexpr float pulsePerSecond = 0.65f;
    static constexpr float visibilityPerSecond = 2.0f;
    static constexpr juce::uint32 textColour = 0xffffffff;
    static constexpr juce::uint32 rippleColour = 0xff949494;
    static constexpr juce::uint32 separatorColour = 0xff555555;

    VEXO_HELP();
    ~VEXO_HELP() override;

    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    // Help switched on or off: restarts the ripple; the timer runs only while on.
    void setActive(bool on);
    // A text and its id; id -1 withdraws the text. A text with the id already shown is ignored.
    void setText(const juce::String& text, int id);
    // One timer step from the shared clock.
    void step();

    bool panelStyle = false; // set by the owner right after construction
    bool textVisibleWanted = true;

    float getPulse() const { return pulse; }
    float getCrossFade() const { return crossFade; }
    float getTextVisibility() const { return textVisibility; }
    bool getHasText() const { return hasText; }
    bool getIsActive() const { return isActive; }
    const juce::String& getCurrentText() const { return currentText; }
    const juce::String& getPreviousText() const { return previousText; }
    int getCurrentId() const { return currentId; }

private:
    void timerCallback() override { step(); }

    float pulse = 0.0f;
    bool isActive = false;
    uint32_t lastTickMs = 0;
    juce::String currentText;
    juce::String previousText;
    float crossFade = 0.0f;
    int currentId = -1;
    int lastRequestedId = -1;
    float textVisibility = 0.0f;
    bool hasText = false;
};
