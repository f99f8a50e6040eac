#pragma once

#include "engine/modules/AmbreloModule.h"
#include "engine/units/FxBinding.h"

// Type 10, "Ambrelo": built with 0.5 for the colour, the size and the four Rnd values; cleared at
// a reset.
struct AmbreloBinding : FxBinding
{
    template <class T> static T* create(int32_t, double rate, CurveTable*)
    {
        return new T(rate, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    }
    template <class T> static void resetHistory(T& ambrelo) { ambrelo.clear(); }

    template <class T> static double process(T& ambrelo, FxBlockCall& b)
    {
        using namespace fxbind;
        const FxParamBlock* p = b.p;
        ambrelo.process(b.left, b.right, FX_ARRAY(b, 1), FX_ARRAY(b, 7), valueOf(p[2]),
                        valueOf(p[0]), valueOf(p[3]), valueOf(p[4]), valueOf(p[5]), valueOf(p[6]),
                        switchOf(p[8]), b.count);
        return 0.0;
    }
};
