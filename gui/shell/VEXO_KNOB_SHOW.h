#pragma once

#include "gui/shell/KnobValue.h"
#include "gui/shell/VEXO_SG_KNOB.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A knob with its own value record under a short caption. It turns the knob's anonymous
// messages into ids of its own (its change id for every written value, its release id on
// release), so that the parent tells its knobs apart. The caption follows from the change id
// (knobHolderChangeFirst + index); an index without a caption shows none.
class VEXO_KNOB_SHOW : public juce::Component
{
public:
    static constexpr juce::uint32 stripColour = 0x26808080;
    static constexpr juce::uint32 captionColour = 0x66ffffff;

    // The toggle id is kept for the owner; caption clicks post nothing.
    VEXO_KNOB_SHOW(int changeId, int toggleId, int releaseId);
    ~VEXO_KNOB_SHOW() override;

    // The caption of an index, empty when it has none.
    static juce::String captionFor(int index);

    void mouseEnter(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;

    const int changeId;
    const int toggleId;
    const int releaseId;
    const int captionIndex;
    KnobValue knobValue;
    VEXO_SG_KNOB knob;
    float lastValue = 0.0f;    // last value reported; the parent writes it when it sets the knob
    float lastArcValue = 0.0f; // kept by the parent beside the knob's ring value

private:
    // Hears the pointer entering the knob; a listener of its own, so that none of the knob's
    // other events (the wheel above all) reach the holder twice.
    struct KnobEntry : juce::MouseListener
    {
        explicit KnobEntry(VEXO_KNOB_SHOW& h) : holder(h) {}
        void mouseEnter(const juce::MouseEvent& e) override;
        VEXO_KNOB_SHOW& holder;
    };
    KnobEntry knobEntry{*this};
};
