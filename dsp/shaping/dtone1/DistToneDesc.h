#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::dtone1
{

// Parameters of the distortion tone stage.
class DistToneDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 3;

    DistToneDesc();
};

} // namespace mfx::pi::dtone1
