#include "dsp/framework/dly/Interpolators.h"

#include <cassert>

namespace mfx::dsp::dly
{
namespace
{

template <int ImpulseLen, class Interp>
int interpolateBlockT(Interp interp, int nbrChn, float* const dst[], const float* const src[],
                      int posDst, Fix32 posSrc, int posDstEnd, int posSrcBeg, int posSrcEnd,
                      Fix32 rate, Fix32 rateStep)
{
    assert(posDst < posDstEnd);
    const int lastTapStart = posSrcEnd - (ImpulseLen - 1);
    const int begin = posDst;
    for (;;)
    {
        const int i = fixIntPart(posSrc);
        const float t = fixFracFloat(posSrc);
        for (int c = 0; c < nbrChn; ++c)
            dst[c][posDst] = interp(src[c] + i, t);
        ++posDst;
        if (posDst >= posDstEnd)
            break;
        posSrc += rate;
        const int next = fixIntPart(posSrc);
        if (next >= lastTapStart)
            break;
        rate += rateStep;
        if (next < posSrcBeg)
            break;
    }
    return posDst - begin;
}

} // namespace

int InterpolatorHermite43::interpolateBlock(float* const dst[], const float* const src[],
                                            int posDst, Fix32 posSrc, int posDstEnd, int posSrcBeg,
                                            int posSrcEnd, Fix32 rate, Fix32 rateStep)
{
    return interpolateBlockT<4>(&InterpolatorHermite43::interpolate, nbrChn_, dst, src, posDst,
                                posSrc, posDstEnd, posSrcBeg, posSrcEnd, rate, rateStep);
}

float InterpolatorHermite43::interpolateSample(const float src[], Fix32 pos)
{
    return interpolate(src + fixIntPart(pos), fixFracFloat(pos));
}

int InterpolatorLerp::interpolateBlock(float* const dst[], const float* const src[], int posDst,
                                       Fix32 posSrc, int posDstEnd, int posSrcBeg, int posSrcEnd,
                                       Fix32 rate, Fix32 rateStep)
{
    return interpolateBlockT<2>(&InterpolatorLerp::interpolate, nbrChn_, dst, src, posDst, posSrc,
                                posDstEnd, posSrcBeg, posSrcEnd, rate, rateStep);
}

float InterpolatorLerp::interpolateSample(const float src[], Fix32 pos)
{
    return interpolate(src + fixIntPart(pos), fixFracFloat(pos));
}

} // namespace mfx::dsp::dly
