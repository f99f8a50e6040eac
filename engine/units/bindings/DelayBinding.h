#pragma once

#include "engine/modules/Wendle_FX_Delay.h"
#include "engine/units/FxBinding.h"

// Type 0, "Delay": re-allocated and cleared at every re-rate; its lines are cleared at a reset.
struct DelayBinding : FxBinding
{
    template <class T> static void resetHistory(T& delay) { delay.clear(); }

    template <class T> static double process(T& delay, FxBlockCall& b)
    {
        delay.process(b.left, b.right, FX_ARRAY(b, 0), FX_ARRAY(b, 1), FX_ARRAY(b, 2),
                      FX_ARRAY(b, 3), b.p[4].values, fxbind::switchOf(b.p[5]), b.count);
        return 0.0;
    }
};
