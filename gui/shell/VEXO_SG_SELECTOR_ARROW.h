#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small push button that only tells its parent it was pressed: a triangle pointing left
// (previous) or right (next), or a die face asking for a random choice. While the processor's
// audio is not running a press reports that instead and leaves the button up.
class VEXO_SG_SELECTOR_ARROW : public juce::Component
{
public:
    enum Style
    {
        triangle = 0,
        die = 1
    };

    static constexpr juce::uint32 bodyColour = 0xff555555;
    static constexpr juce::uint32 pressedColour = 0xffffffff;
    static constexpr juce::uint32 hoverColour = 0xffd3d3d3;
    static constexpr juce::uint32 dieHoverColour = 0xff808080;
    static constexpr juce::uint32 outlineColour = 0xff808080;
    static constexpr juce::uint32 hoverOutlineColour = 0x80ffffff;
    static constexpr juce::uint32 pipColour = 0xb2000000;

    // direction: false points left (previous), true right (next); the die ignores it.
    VEXO_SG_SELECTOR_ARROW(bool direction, int style);

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The id a press posts to the parent while audio runs.
    int pressCommand() const;

    const bool direction;
    const int style;
    bool isHovered = false;
    bool isPressed = false;
    bool audioRunning = true; // cleared by the editor while the audio is not running
    juce::Path leftTriangle;
    juce::Path rightTriangle;
};
