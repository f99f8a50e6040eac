/*
 * Fixes the parameter and slot counts of the velvet freeze effect's description.
 */
#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::vfreeze
{

class VelvetFreezeDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 13;
    static constexpr int nbrSlots = 4;

    VelvetFreezeDesc();
};

} // namespace mfx::pi::vfreeze
