/*
 * Fills the editor's seams with live JUCE sources: modifier keys are polled at each call, and each
 * seed comes from a newly seeded generator. The owner sets postToParent itself to reach a parent.
 */
#include "gui/shapeeditor/CurveEditorSeams.h"

#include <juce_gui_basics/juce_gui_basics.h>

ModifierState realtimeModifiers()
{
    const juce::ModifierKeys keys = juce::ModifierKeys::getCurrentModifiersRealtime();
    ModifierState state;
    state.shift = keys.isShiftDown();
    state.ctrl = keys.isCtrlDown();
    state.alt = keys.isAltDown();
    return state;
}

CurveEditorSeams CurveEditorSeams::production()
{
    CurveEditorSeams seams;
    seams.modifiers = realtimeModifiers;
    seams.clockSeed = []
    {
        juce::Random clock;
        clock.setSeedRandomly(); // mixes the wall clock and the tick counters
        return static_cast<std::int64_t>(clock.nextInt64());
    };
    return seams;
}
