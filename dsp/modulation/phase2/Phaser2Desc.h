#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::phase2
{

// Parameters of the all-pass phaser, ending with its modulation oscillator.
class Phaser2Desc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 18;

    Phaser2Desc();
};

} // namespace mfx::pi::phase2
