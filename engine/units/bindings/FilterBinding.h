#pragma once

#include "engine/units/FxBinding.h"
#include "engine/modules/FilterModule.h"

// Type 1, "Filter". Parameter 5 "DFL" is not passed: a constant 0 stands in its place.
struct FilterBinding : FxBinding
{
    template <class T> static double process(T& filter, FxBlockCall& b)
    {
        using namespace fxbind;
        filter.process(b.left, b.right, FX_ARRAY(b, 0), valueOf(b.p[1]), choiceOf(b.p[2], 15),
                       FX_ARRAY(b, 3), switchOf(b.p[4]), 0.0f, FX_ARRAY(b, 6), FX_ARRAY(b, 7),
                       switchOf(b.p[8]), FX_ARRAY(b, 9), FX_ARRAY(b, 10), switchOf(b.p[11]),
                       b.count);
        return 0.0;
    }
};
