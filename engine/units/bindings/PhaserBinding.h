#pragma once

#include "engine/units/FxBinding.h"
#include "engine/units/FxStandIns.h"

// Type 4, "Phaser".
struct PhaserBinding : FxBinding
{
    template <class T> static double process(T& phaser, FxBlockCall& b)
    {
        phaser.process(b.left, b.right, FX_ARRAY(b, 0), FX_ARRAY(b, 1), FX_ARRAY(b, 2),
                       FX_ARRAY(b, 3), 1.0f, fxbind::switchOf(b.p[4]), b.count);
        return 0.0;
    }
};
