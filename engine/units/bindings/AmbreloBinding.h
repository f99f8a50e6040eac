#pragma once

#include "engine/units/FxBinding.h"
#include "engine/units/FxStandIns.h"

// Type 10, "Ambrelo": cleared at a reset.
struct AmbreloBinding : FxBinding
{
    template <class T> static T* create(int32_t, double rate, CurveTable*)
    {
        return new T(rate, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 64);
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
