#pragma once

#include "engine/units/FxBinding.h"
#include "engine/units/FxStandIns.h"

// Type 5, "Reverb": both reverb models are muted at a reset.
struct ReverbBinding : FxBinding
{
    template <class T> static void resetHistory(T& reverb) { reverb.mute(); }

    template <class T> static double process(T& reverb, FxBlockCall& b)
    {
        reverb.process(b.left, b.right, FX_ARRAY(b, 2), b.p[1].values, b.p[0].values,
                       fxbind::switchOf(b.p[3]), b.count);
        return 0.0;
    }
};
