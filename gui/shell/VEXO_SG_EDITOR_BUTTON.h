#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one button class of the shape editor's 30 tools. The type decides the caption, the icon
// cell, the shape of the face and any extra drawing (the rows below), and, through the tool
// table (gui/shapeeditor/ToolTable.h), what a click posts to the parent and which state the
// button keeps after the release. The tool panel also writes `state` to show the active tool.
class VEXO_SG_EDITOR_BUTTON : public juce::Component
{
public:
    enum class Face
    {
        rounded,
        pill,
        round
    };
    enum class Extra
    {
        none,
        iconFrame,
        switchSquare,
        morphRings,
        die,
        chopOne,
        chopTwo
    };
    enum class Caption
    {
        none,
        fixed,
        gridCount,
        morphMode
    };
    struct Row
    {
        Face face;
        Caption caption;
        const char* text;
        int iconCell; // -1: none
        bool drawsIcon;
        Extra extra;
        int pips; // die faces
    };
    static constexpr int typeCount = 30;
    // The row of a type (0 to 29).
    static const Row& rowOf(int type);

    static constexpr juce::uint32 upFill = 0xff2d3237;
    static constexpr juce::uint32 downFill = 0xffc1c0cc;
    static constexpr juce::uint32 selectDownFill = 0xffb6dab6; // green 0xff008000 brightened 2.5
    static constexpr int morphModeType = 10;
    static constexpr int selectType = 5;
    static constexpr int undoType = 29;

    explicit VEXO_SG_EDITOR_BUTTON(int type);

    // The caption text shown now (empty for types that draw none).
    juce::String captionText() const;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

    const int buttonType;
    int state = 0;      // 0 up/off, 1 down/on, 2 the morph mode's third state
    int gridCount = 16; // shown on the two grid buttons
    const int iconCell;
    bool isHovered = false;

private:
    const Row& row() const { return rowOf(buttonType); }
    void paintExtra(juce::Graphics& g, bool down, float w, float h) const;
};
