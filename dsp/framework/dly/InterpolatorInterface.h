#pragma once

#include "dsp/framework/dly/FixedPoint.h"

namespace mfx::dsp::dly
{

// Fractional-position reader over a run of samples that holds at least getImpulseLen() taps from
// every position it is asked for.
class InterpolatorInterface
{
public:
    InterpolatorInterface() = default;
    InterpolatorInterface(const InterpolatorInterface&) = default;
    InterpolatorInterface(InterpolatorInterface&&) = default;
    virtual ~InterpolatorInterface() = default;
    InterpolatorInterface& operator=(const InterpolatorInterface&) = default;
    InterpolatorInterface& operator=(InterpolatorInterface&&) = default;

    virtual void setOvrspl(int ovrsplL2) = 0;
    virtual int getImpulseLen() const = 0;
    // Distance from the first tap to the interpolated point.
    virtual Fix32 getGroupDelay() const = 0;
    virtual void setNbrChn(int nbrChn) = 0;
    // Writes one sample per channel at dst[c][posDst...], reading src[c] from posSrc with the
    // given rate, until posDstEnd is reached or the taps would leave [posSrcBeg, posSrcEnd).
    // Always writes the first sample. Returns the number of samples written per channel.
    virtual int interpolateBlock(float* const dst[], const float* const src[], int posDst,
                                 Fix32 posSrc, int posDstEnd, int posSrcBeg, int posSrcEnd,
                                 Fix32 rate, Fix32 rateStep) = 0;
    virtual float interpolateSample(const float src[], Fix32 pos) = 0;
};

} // namespace mfx::dsp::dly
