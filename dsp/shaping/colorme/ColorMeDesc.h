#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::colorme
{

// Parameters of the vowel filter: six global ones, then a type and a set per vowel.
class ColorMeDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 14;
    static constexpr int nbrVowels = 4;

    // The type of vowel k (1 .. 4); its set follows.
    static constexpr int vowelParamIndex(int k) { return 4 + 2 * k; }

    ColorMeDesc();
};

} // namespace mfx::pi::colorme
