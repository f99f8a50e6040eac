#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::flancho
{

// Parameters of the flanger/chorus.
class FlanchoDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 11;

    FlanchoDesc();
};

} // namespace mfx::pi::flancho
