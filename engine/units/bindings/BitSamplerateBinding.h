/*
 * Hands a unit's block to the module, with parameters 3 and 4 as arrays and the others as single
 * settings.
 */
#pragma once

#include "engine/modules/BitSamplerateModule.h"
#include "engine/units/FxBinding.h"

// Type 8, "Bit/Samplerate".
struct BitSamplerateBinding : FxBinding
{
    template <class T> static double process(T& bitSamplerate, FxBlockCall& b)
    {
        using namespace fxbind;
        // b.p must hold at least six entries: index 5 is read without consulting b.nbrParams.
        bitSamplerate.process(b.left, b.right, valueOf(b.p[0]), valueOf(b.p[1]),
                              choiceOf(b.p[2], 17), FX_ARRAY(b, 3), FX_ARRAY(b, 4),
                              switchOf(b.p[5]), b.count);
        return 0.0;
    }
};
