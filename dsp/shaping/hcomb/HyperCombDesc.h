#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::hcomb
{

// Parameters of the comb filter bank: six global ones, then five per voice.
class HyperCombDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 46;
    static constexpr int nbrVoices = 8;
    static constexpr int voiceParamCount = 5;

    // The first parameter of voice v (0 .. 7).
    static constexpr int voiceParamIndex(int v) { return 6 + voiceParamCount * v; }

    HyperCombDesc();
};

} // namespace mfx::pi::hcomb
