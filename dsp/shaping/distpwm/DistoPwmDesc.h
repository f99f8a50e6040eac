#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::distpwm
{

// Parameters of the pulse-width distortion.
class DistoPwmDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 1;

    DistoPwmDesc();
};

} // namespace mfx::pi::distpwm
