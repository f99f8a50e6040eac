#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::spkem
{

// Parameters of the speaker emulator.
class SpeakerEmuDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 7;

    SpeakerEmuDesc();
};

} // namespace mfx::pi::spkem
