#include "gui/shapeeditor/CurveEditorSeams.h"

#include <juce_gui_basics/juce_gui_basics.h>

CurveEditorSeams CurveEditorSeams::production()
{
    CurveEditorSeams seams;
    seams.modifiers = []
    {
        const auto keys = juce::ModifierKeys::getCurrentModifiersRealtime();
        ModifierState state;
        state.shift = keys.isShiftDown();
        state.ctrl = keys.isCtrlDown();
        state.alt = keys.isAltDown();
        return state;
    };
    seams.clockSeed = []
    {
        juce::Random clock;
        clock.setSeedRandomly(); // mixes the wall clock and the tick counters
        return static_cast<std::int64_t>(clock.nextInt64());
    };
    return seams;
}
