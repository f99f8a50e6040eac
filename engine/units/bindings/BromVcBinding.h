#pragma once

#include "dsp/freeze/bromvc/BromVcEngine.h"
#include "engine/units/FxBinding.h"

// Type 18, "BROM VC": its engine is created, re-rated and deleted, but never run; its units
// pass the audio through. The engine receives the per-block context all the same.
struct BromVcBinding : FxBinding
{
    template <class T> static double process(T& bromVc, FxBlockCall& b)
    {
        bromVc.setBlockContext(b.in.blockContext);
        return 0.0;
    }
};
