#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::freqsh
{

// Parameters of the frequency shifter.
class FreqShiftDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 1;

    FreqShiftDesc();
};

} // namespace mfx::pi::freqsh
