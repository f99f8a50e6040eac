#pragma once

#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// A small round "+" button. It appears a moment after it is first shown, brightens and bobs
// while the mouse is over it, and reports a click (5186) and a hover (5026) to its parent, which
// decides what they mean. Only its circle takes clicks. Message thread only; queues nothing.
class VEXO_FX_LOAD : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int tickMs = 10;
    static constexpr float fadeInStart = -0.2f;
    static constexpr float fadeInPerSecond = 1.15f;
    static constexpr float hoverRisePerSecond = 9.4f;
    static constexpr float hoverFallPerSecond = 1.4f;
    static constexpr float bobPerSecond = 0.9f;
    static constexpr juce::uint32 darkGrey = 0xff555555;
    static constexpr juce::uint32 lightGrey = 0xffd3d3d3;
    static constexpr juce::uint32 plusColour = 0x80000000;

    VEXO_FX_LOAD();
    ~VEXO_FX_LOAD() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override { isHovered = false; }
    void mouseDown(const juce::MouseEvent&) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    // One timer step from the shared clock.
    void step();
    bool isAnimating() const { return isTimerRunning(); }

    juce::Path plusPath; // in a 60-unit design space centred on (0, 0)
    bool isHovered = false;
    float hoverLevel = 0.0f;
    float bobPhase = 0.0f;
    float bobAngle = 0.0f;
    float fadeIn = fadeInStart; // nothing drawn while <= 0
    bool barStyle = false;      // every owner sets it

private:
    void timerCallback() override { step(); }

    uint32_t lastTickMs;
};
