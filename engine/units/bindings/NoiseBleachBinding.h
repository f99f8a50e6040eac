#pragma once

#include "engine/modules/NoiseBleachModule.h"
#include "engine/units/FxBinding.h"

// Type 12, "Noise Bleach": the processor's auxiliary pair (its channels 3 and 4, or null) goes
// through the gate with the main channels. "FUTUR1" to "META 8" are not passed.
struct NoiseBleachBinding : FxBinding
{
    template <class T> static double process(T& noiseBleach, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        // Eight bands of "SUB" level and "SOLO" switch.
        noiseBleach.process(b.left, b.right, b.in.sideLeft, b.in.sideRight, FX_ARRAY(b, 0),
                            switchOf(p[1]), FX_ARRAY(b, 2), switchOf(p[3]), FX_ARRAY(b, 4),
                            switchOf(p[5]), FX_ARRAY(b, 6), switchOf(p[7]), FX_ARRAY(b, 8),
                            switchOf(p[9]), FX_ARRAY(b, 10), switchOf(p[11]), FX_ARRAY(b, 12),
                            switchOf(p[13]), FX_ARRAY(b, 14), switchOf(p[15]), switchOf(p[16]),
                            switchOf(p[17]), switchOf(p[18]), switchOf(p[19]), valueOf(p[20]),
                            FX_ARRAY(b, 32), switchOf(p[33]), b.count, b.in.waveformEnabled);
        return 0.0;
    }
};
