#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::distapf
{

// Parameters of the all-pass distortion.
class DistApfDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 3;

    DistApfDesc();
};

} // namespace mfx::pi::distapf
