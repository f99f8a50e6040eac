#pragma once

#include "engine/units/FxBinding.h"
#include "engine/units/FxStandIns.h"

// Types 17, "BROM FX", and 18, "BROM VC": created, re-rated and deleted, but never run; their
// units pass the audio through.
struct BromFxBinding : FxBinding
{
    template <class T> static double process(T&, FxBlockCall&) { return 0.0; }
};

struct BromVcBinding : FxBinding
{
    template <class T> static double process(T&, FxBlockCall&) { return 0.0; }
};
