#pragma once

#include "engine/units/FxBinding.h"
#include "engine/units/FxStandIns.h"

// Type 17, "BROM FX": created, re-rated and deleted, but never run; its units pass the audio
// through.
struct BromFxBinding : FxBinding
{
    template <class T> static double process(T&, FxBlockCall&) { return 0.0; }
};
