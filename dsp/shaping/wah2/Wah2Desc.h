#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::wah2
{

// Parameters of the wah pedal circuit model.
class Wah2Desc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 2;

    Wah2Desc();
};

} // namespace mfx::pi::wah2
