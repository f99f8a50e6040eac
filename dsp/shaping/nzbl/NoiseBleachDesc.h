#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::nzbl
{

// Parameters of the multiband noise gate: a global level, then one level per band.
class NoiseBleachDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 9;
    static constexpr int nbrBands = 8;

    // The level of band b (0 .. 7).
    static constexpr int bandParamIndex(int b) { return b + 1; }

    NoiseBleachDesc();
};

} // namespace mfx::pi::nzbl
