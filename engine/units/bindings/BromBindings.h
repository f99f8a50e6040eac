#pragma once

#include "engine/modules/BromFxModule.h"
#include "engine/units/FxBinding.h"

// Type 17, "BROM FX": created, re-rated and deleted, but never run; its units pass the audio
// through.
struct BromFxBinding : FxBinding
{
    template <class T> static double process(T&, FxBlockCall&) { return 0.0; }
};
