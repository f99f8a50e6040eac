#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::tremh
{

// Parameters of the harmonic tremolo, ending with its modulation oscillator.
class HarmTremDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 20;

    HarmTremDesc();
};

} // namespace mfx::pi::tremh
