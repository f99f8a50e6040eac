#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::moog1
{

// Parameters of the ladder filter. Its second input carries the side-chain signal of the side-chain
// FM.
class MoogLpfDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 10;

    MoogLpfDesc();

    // Two inputs: the signal and the side-chain modulation.
    void getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const override;
};

} // namespace mfx::pi::moog1
