#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::dly1
{

// Parameters of the stereo delay: two mix levels, then time, feedback and filter per channel.
class DelayDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 10;
    static constexpr int nbrChannels = 2;

    DelayDesc();
};

} // namespace mfx::pi::dly1
