#pragma once

#include "engine/modules/BromFxModule.h"
#include "engine/units/FxBinding.h"
#include "engine/units/FxStandIns.h"

// Types 17, "BROM FX", and 18, "BROM VC": created, re-rated and deleted, but never run; their
// units pass the audio through. The BROM VC engine receives the per-block context all the same.
struct BromFxBinding : FxBinding
{
    template <class T> static double process(T&, FxBlockCall&) { return 0.0; }
};

struct BromVcBinding : FxBinding
{
    template <class T> static double process(T& bromVc, FxBlockCall& b)
    {
        bromVc.setBlockContext(b.in.blockContext);
        return 0.0;
    }
};
