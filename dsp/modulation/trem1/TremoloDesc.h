#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::trem1
{

// Parameters of the tremolo.
class TremoloDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 5;

    TremoloDesc();
};

} // namespace mfx::pi::trem1
