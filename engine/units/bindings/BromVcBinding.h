#pragma once

#include "dsp/freeze/bromvc/BromVcEngine.h"
#include "engine/units/FxBinding.h"

// Type 18, "BROM VC": its engine is created, re-rated and deleted, but never run; its units
// pass the audio through.
struct BromVcBinding : FxBinding
{
    template <class T> static double process(T&, FxBlockCall&) { return 0.0; }
};
