#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::smood
{

// Parameters of Skool Mood, ending with its modulation oscillator.
class SkoolMoodDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 19;

    SkoolMoodDesc();
};

} // namespace mfx::pi::smood
