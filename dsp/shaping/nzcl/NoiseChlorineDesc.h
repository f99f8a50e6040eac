#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::nzcl
{

// Parameters of the notch noise gate: a global level, then frequency, selectivity and level of
// each of 8 notches.
class NoiseChlorineDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 25;
    static constexpr int nbrNotches = 8;

    // The frequency of notch n (0 .. 7); its selectivity and level follow.
    static constexpr int notchParamIndex(int n) { return 3 * n + 1; }

    NoiseChlorineDesc();
};

} // namespace mfx::pi::nzcl
