#pragma once

#include "gui/shell/KnobValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The rotary control of the shape editor's tool panel. It edits the KnobValue its owner binds to
// it and tells its parent about every press (knobPressed), written value (knobValue, also when
// the value did not change) and release (knobReleased). A vertical drag moves the value by 0.004
// per pixel, upward increasing; the pointer is hidden and moves without bounds during the drag
// and is put back where it was pressed on release. Past a limit the drag re-bases, so that
// turning back moves the value at once.
class VEXO_SG_KNOB : public juce::Component
{
public:
    // Travel, in JUCE's pie-segment angles (radians, clockwise from 12 o'clock).
    static constexpr float startAngle = 4.08407f;
    static constexpr float endAngle = 8.4823008f;
    static constexpr float travel = 4.3982306f;
    static constexpr float centreAngle = 6.2831855f;
    static constexpr float perPixel = 0.004f;
    static constexpr float wheelStep = 0.5f;
    static constexpr float fineWheelStep = 0.05f;
    static constexpr float centreTolerance = 0.002f;

    static constexpr juce::uint32 trackColour = 0xff212121;
    static constexpr juce::uint32 ringColour = 0xff52a8f1;
    static constexpr juce::uint32 centreSliverColour = 0xffcacaca;
    static constexpr juce::uint32 outlineColour = 0xff000000;
    static constexpr juce::uint32 bodyColour = 0xff000000;
    static constexpr juce::uint32 rimColour = 0xff555555;
    static constexpr juce::uint32 highlightColour = 0x364169e1;
    static constexpr juce::uint32 pointerColour = 0xffe7e7e7;
    static constexpr juce::uint32 glowColour = 0x0852a8f1;

    VEXO_SG_KNOB();

    // Binds the record the knob edits (not owned); done by the owner before the knob is shown.
    void bind(KnobValue& record) { valueRecord = &record; }
    KnobValue& record() const { return *valueRecord; }

    // Writes v and tells the parent (knobValue), even when v equals the old value.
    void setValue(float v);

    static float angleOf(float v) { return v * travel + startAngle; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;

    float dragStartValue = 0.0f;
    bool isDragging = false;    // the owner leaves `value` alone while set
    bool isHighlighted = false; // draws a blue glow disc
    bool wheelEnabled = false;  // the "MouseWheel" preference

    // Where the release puts the system pointer back; tests record it instead.
    std::function<void(const juce::MouseInputSource&, juce::Point<float>)> movePointer;

private:
    KnobValue* valueRecord = nullptr;
    KnobValue unbound; // edited until the owner binds its record
    juce::Point<float> pressScreenPosition;
};
