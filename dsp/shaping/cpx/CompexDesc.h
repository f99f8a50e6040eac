#pragma once

#include "dsp/framework/pi/EffectDesc.h"

namespace mfx::pi::cpx
{

// Parameters of the compressor/expander. Threshold, makeup gain and knee are base-2 logarithms of
// an amplitude, shown in decibels. The name lists go from the shortest variant to the longest.
class CompexDesc final : public EffectDesc
{
public:
    static constexpr int nbrParam = 7;

    CompexDesc();
};

} // namespace mfx::pi::cpx
