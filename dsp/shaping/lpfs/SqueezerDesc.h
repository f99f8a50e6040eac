#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::lpfs
{

// Parameters of the filter squeezer. The name lists go from the shortest variant to the longest.
class SqueezerDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 5;

    SqueezerDesc();
};

} // namespace mfx::pi::lpfs
