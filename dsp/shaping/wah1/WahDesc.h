#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::wah1
{

// Parameters of the wah filter.
class WahDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 2;

    WahDesc();
};

} // namespace mfx::pi::wah1
