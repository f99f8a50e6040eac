#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::dist1
{

// Parameters of the simple distortion.
class DistoSimpleDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 3;

    DistoSimpleDesc();
};

} // namespace mfx::pi::dist1
