/*
 * Hands each block to the module in two calls, first the upstream value and then the audio, the
 * triggers and parameters 0 to 16 in index order.
 */
#pragma once

#include "engine/modules/TandrelModule.h"
#include "engine/units/FxBinding.h"

// Type 15, "Tandrel 2": takes the parent node's block result before each block.
struct TandrelBinding : FxBinding
{
    template <class T> static T* create(int32_t, double rate, CurveTable* curves)
    {
        return new T(rate, 64, curves);
    }

    template <class T> static double process(T& tandrel, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        // The value is not an argument of process, so it has to be set before that call to belong
        // to this block.
        tandrel.setUpstreamValue(b.in.upstreamValue);
        tandrel.process(b.left, b.right, b.in.triggers, choiceOf(p[0], 7), valueOf(p[1]),
                        choiceOf(p[2], 39), FX_ARRAY(b, 3), switchOf(p[4]), FX_ARRAY(b, 5),
                        choiceOf(p[6], 14), choiceOf(p[7], 38), valueOf(p[8]), valueOf(p[9]),
                        switchOf(p[10]), FX_ARRAY(b, 11), FX_ARRAY(b, 12), FX_ARRAY(b, 13),
                        FX_ARRAY(b, 14), FX_ARRAY(b, 15), switchOf(p[16]), b.count);
        return 0.0;
    }
};
