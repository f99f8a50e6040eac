#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A cross that asks its parent to close (shapeEditorClosed on press); entering it posts
// closeHover and lights the cross.
class VEXO_SG_EDITOR_CLOSE : public juce::Component
{
public:
    static constexpr juce::uint32 crossColour = 0xff808080;
    static constexpr juce::uint32 hoverCrossColour = 0xffffffff;

    VEXO_SG_EDITOR_CLOSE();

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

    bool isHovered = false;
};

// The shadow strip the reorderable column lays under a lifted item: black fading downwards.
class VEXO_ARRAY_SHADOW : public juce::Component
{
public:
    static constexpr juce::uint32 topColour = 0xf0000000;

    VEXO_ARRAY_SHADOW() { setSize(200, 100); }
    void paint(juce::Graphics& g) override;
};
