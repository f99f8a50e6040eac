#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::verb2
{

// Parameters of the plate reverb: levels, early reflections, input stage and tank.
class PlatitudeDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 20;

    PlatitudeDesc();
};

} // namespace mfx::pi::verb2
