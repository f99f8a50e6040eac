#pragma once

#include "dsp/framework/pi/EffectDesc.h"
#include "dsp/framework/pi/ParamDescSet.h"

namespace mfx::pi::sfreeze
{

// Parameters 0 .. 10, shared with the velvet freeze: four slots (switch at 2i, gain at 2i + 1),
// crossfade, crossfade gain and dry mode.
void buildFreezeCommonParams(ParamDescSet& descSet);

class SpectralFreezeDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 14;
    static constexpr int nbrSlots = 4;

    SpectralFreezeDesc();
};

} // namespace mfx::pi::sfreeze
