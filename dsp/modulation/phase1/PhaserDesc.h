#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::phase1
{

// Parameters of the phaser built on the quadrature all-pass pair.
class PhaserDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 15;

    PhaserDesc();
};

} // namespace mfx::pi::phase1
