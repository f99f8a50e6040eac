#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::fv
{

// Parameters of the comb and all-pass reverb.
class FreeverbDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 8;

    FreeverbDesc();
};

} // namespace mfx::pi::fv
