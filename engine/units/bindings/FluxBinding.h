/*
 * Maps the numbered parameter blocks onto the effect's positional argument list. Arguments do not
 * follow the index order: 5, 2 and 6 come after 8, so a new parameter has to be placed by the
 * callee's signature.
 */
#pragma once

#include "engine/modules/FluxModule.h"
#include "engine/units/FxBinding.h"

// Type 11, "Flux".
struct FluxBinding : FxBinding
{
    template <class T> static T* create(int32_t, double rate, CurveTable* curves)
    {
        return new T(rate, curves);
    }

    template <class T> static double process(T& flux, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        flux.process(b.left, b.right, b.in.triggers, FX_ARRAY(b, 0), FX_ARRAY(b, 1), FX_ARRAY(b, 3),
                     FX_ARRAY(b, 4), p[7].values, FX_ARRAY(b, 8), choiceOf(p[5], 14),
                     choiceOf(p[2], 39), choiceOf(p[6], 38), FX_ARRAY(b, 9), switchOf(p[10]),
                     b.count);
        return 0.0;
    }
};
