#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::dclip
{

// Parameters of the diode clipper.
class DiodeClipperDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 4;

    DiodeClipperDesc();
};

} // namespace mfx::pi::dclip
