#pragma once

#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// A small square on/off button of the preset bar's right end. A click flips it and tells the
// parent which way it went; the parent opens or closes its page and reads `isOn`. The two
// buttons below differ only in their picture, their ids and what their timer does.
class VEXO_PAGE_TOGGLE : public juce::Component, public POST_COMMAND, protected juce::Timer
{
public:
    static constexpr int tickMs = 30;
    static constexpr juce::uint32 frameColour = 0xff303030;

    VEXO_PAGE_TOGGLE(int onId, int offId);
    ~VEXO_PAGE_TOGGLE() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    // The face colour of the current state.
    juce::Colour faceColour() const;

    bool isHovered = false;
    bool isOn = false;

protected:
    virtual void drawPicture(juce::Graphics& g, float w, float h, juce::Colour face) = 0;

private:
    const int onId;
    const int offId;
};

// Opens the settings page: a gear wheel that turns while the mouse is over it.
class VEXO_PREFERENCE_SHOW : public VEXO_PAGE_TOGGLE
{
public:
    static constexpr float turnPerSecond = 2.5f; // in tenths of a half turn

    VEXO_PREFERENCE_SHOW();
    void step();

    float gearAngle = 0.0f;

private:
    void timerCallback() override { step(); }
    void drawPicture(juce::Graphics& g, float w, float h, juce::Colour face) override;

    uint32_t lastTickMs;
};

// Opens the help line: a question mark in a ring, drawn from the width alone.
class VEXO_HELP_SHOW : public VEXO_PAGE_TOGGLE
{
public:
    VEXO_HELP_SHOW();

private:
    void timerCallback() override {}
    void drawPicture(juce::Graphics& g, float w, float h, juce::Colour face) override;
};
