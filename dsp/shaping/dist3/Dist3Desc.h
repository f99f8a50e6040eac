#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::dist3
{

// Parameters of the three-stage distortion with its power-supply sag model.
class Dist3Desc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 14;

    Dist3Desc();
};

} // namespace mfx::pi::dist3
