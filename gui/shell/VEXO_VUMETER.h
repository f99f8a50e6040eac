#pragma once

#include "plugin/commands/PostCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// A small stereo peak meter: the left channel's bar on top, the right one below. A bar jumps
// up to a new peak and falls back linearly, turns red after a peak above 0.99, and while the
// pointer rests on it (or it is shown alone) shows the held peaks in dB and, when at least three
// times as wide as high, a scale of 3 dB ticks. Message thread only; its queue stays empty.
class VEXO_VUMETER : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int tickMs = 30;
    static constexpr float hoverPerSecond = 1.8f;
    static constexpr float clipFallPerSecond = 0.5f;
    static constexpr float levelFallPerSecond = 0.66f;
    static constexpr float holdFallPerSecond = 0.8f;
    static constexpr float clipLevel = 0.99f;
    static constexpr float silentDb = -180.0f;
    static constexpr float infDb = -60.0f; // at or below: "-inf."
    static constexpr juce::uint32 barColour = 0xffe0e0e0;
    static constexpr juce::uint8 barAlpha = 38;
    static constexpr juce::uint8 barHoverAlpha = 115;
    static constexpr juce::uint32 clipColour = 0xccff0000;
    static constexpr juce::uint32 frameColour = 0xff303030;
    static constexpr juce::uint32 bypassColour = 0xa3ffa500;

    explicit VEXO_VUMETER(int meterIndex);
    ~VEXO_VUMETER() override;

    void mouseEnter(const juce::MouseEvent&) override { isHovered = true; }
    void mouseExit(const juce::MouseEvent&) override { isHovered = false; }
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    // The incoming peaks, 0..1 (the reply dispatch clamps them).
    void setLevels(float left, float right);
    void setBypassNoPlay(bool on) { bypassed = on; }
    // One timer step from the shared clock.
    void step();
    // The held peak of a channel as drawn: "-inf." or one decimal and " dB".
    juce::String peakText(int channel) const;
    // The bar of `level` inside `area`: its left part, level x width wide.
    static void fillLevelBar(juce::Graphics& g, juce::Rectangle<float> area, float level);
    void drawScale(juce::Graphics& g, float x0, float y0, float w, float h) const;

    const int meterIndex;
    bool bypassed = false;
    float levelIn[2] = {0.0f, 0.0f};
    float levelShown[2] = {0.0f, 0.0f};
    float clipMark[2] = {0.0f, 0.0f};
    float peakDb[2] = {silentDb, silentDb};
    float peakHold = 0.0f; // shared by both channels
    bool isHovered = false;
    bool isSelected = false; // the preset bar shows this meter alone
    float hoverFade = 0.0f;

private:
    void timerCallback() override { step(); }
    void stepChannel(int c, float dt);

    uint32_t lastTickMs;
};
