#pragma once

#include "engine/modules/FlangerChorusModule.h"
#include "engine/units/FxBinding.h"

// Type 3, "Flanger/Chorus": built with its 0.5 to 2.5 ms delay span.
struct FlangerChorusBinding : FxBinding
{
    template <class T> static double process(T& flangerChorus, FxBlockCall& b)
    {
        // Inverted from exactly 0.5 on, unlike the switches; NaN keeps the polarity.
        const float polarity = b.p[2].values[0] >= 0.5f ? -1.0f : 1.0f;
        flangerChorus.process(b.left, b.right, FX_ARRAY(b, 0), FX_ARRAY(b, 1), FX_ARRAY(b, 4),
                              FX_ARRAY(b, 3), polarity, fxbind::switchOf(b.p[5]), b.count);
        return 0.0;
    }
};
