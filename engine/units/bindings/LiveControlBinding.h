#pragma once

#include "engine/modules/LiveControlModule.h"
#include "engine/units/FxBinding.h"

// Type 9, "Live Control": adds its events to the host block's MIDI, inside the host block.
// "Looper" and "Dry/Wet" are not passed.
struct LiveControlBinding : FxBinding
{
    template <class T> static double process(T& liveControl, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        // "Level" as it ends the block when it moves within it.
        const float level = p[6].varies != 0 ? p[6].values[b.count - 1] : p[6].values[0];
        liveControl.process(b.left, b.right, *b.in.midi, b.in.offset, b.in.hostBlockLength,
                            choiceOf(p[1], 16), choiceOf(p[2], 16), switchOf(p[3]), switchOf(p[4]),
                            switchOf(p[5]), switchOf(p[8]), switchOf(p[9]), switchOf(p[0]), level,
                            switchOf(p[11]), b.count);
        return 0.0;
    }
};
