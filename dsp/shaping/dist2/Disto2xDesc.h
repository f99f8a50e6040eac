#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::dist2
{

// Parameters of the double distortion: a band split, two distortion stages and their mix.
class Disto2xDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 18;
    static constexpr int nbrStages = 2;

    Disto2xDesc();
};

} // namespace mfx::pi::dist2
