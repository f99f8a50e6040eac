/*
 * Feeds each block to the effect as positional arguments, with the curve table given once at
 * construction.
 */
#pragma once

#include "engine/modules/RingAmpModModule.h"
#include "engine/units/FxBinding.h"

// Type 7, "Ring/Amp Mod".
struct RingAmpModBinding : FxBinding
{
    template <class T> static T* create(int32_t, double rate, CurveTable* curves)
    {
        return new T(rate, 64, curves);
    }

    template <class T> static double process(T& ringAmpMod, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        // Indices run 0, 1, 3, 4, 9, 10, 5, 2, 8, 6, 7. Parameter 9 goes over as a bare value
        // pointer, without its varies flag.
        ringAmpMod.process(b.left, b.right, b.in.triggers, FX_ARRAY(b, 0), FX_ARRAY(b, 1),
                           FX_ARRAY(b, 3), FX_ARRAY(b, 4), p[9].values, FX_ARRAY(b, 10),
                           choiceOf(p[5], 7), choiceOf(p[2], 39), choiceOf(p[8], 38),
                           FX_ARRAY(b, 6), switchOf(p[7]), b.count);
        return 0.0;
    }
};
