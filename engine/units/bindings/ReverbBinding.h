#pragma once

#include "engine/modules/ReverbModule.h"
#include "engine/units/FxBinding.h"

// Type 5, "Reverb": built with a Color and a Size that no parameter takes (the re-rate that
// follows applies Color 0.5, the first block Size); both reverb models are muted at a reset.
struct ReverbBinding : FxBinding
{
    template <class T> static T* create(int32_t, double rate, CurveTable*)
    {
        return new T(rate, 50.0f, 5000.0f);
    }
    template <class T> static void resetHistory(T& reverb) { reverb.mute(); }

    template <class T> static double process(T& reverb, FxBlockCall& b)
    {
        reverb.process(b.left, b.right, FX_ARRAY(b, 2), b.p[1].values, b.p[0].values,
                       fxbind::switchOf(b.p[3]), b.count);
        return 0.0;
    }
};
