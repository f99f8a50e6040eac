#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::psh1
{

// Parameters of the delay-line pitch shifter.
class PitchShift1Desc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 2;

    PitchShift1Desc();
};

} // namespace mfx::pi::psh1
