#pragma once

#include "engine/modules/PhaserModule.h"
#include "engine/units/FxBinding.h"

// Type 4, "Phaser": built with its 50 to 5000 Hz sweep; the chain gain is held at 1.
struct PhaserBinding : FxBinding
{
    template <class T> static double process(T& phaser, FxBlockCall& b)
    {
        phaser.process(b.left, b.right, FX_ARRAY(b, 0), FX_ARRAY(b, 1), FX_ARRAY(b, 2),
                       FX_ARRAY(b, 3), 1.0f, fxbind::switchOf(b.p[4]), b.count);
        return 0.0;
    }
};
