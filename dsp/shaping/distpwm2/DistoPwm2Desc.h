#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::distpwm2
{

// Parameters of the second pulse-width distortion: detection, then four pulse generators.
class DistoPwm2Desc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 18;
    static constexpr int nbrPulses = 4;

    DistoPwm2Desc();
};

} // namespace mfx::pi::distpwm2
