#pragma once

#include "dsp/framework/dly/InterpolatorInterface.h"

namespace mfx::dsp::dly
{

// 4-point, 3rd-order Hermite: interpolates between the second and third taps.
class InterpolatorHermite43 final : public InterpolatorInterface
{
public:
    void setOvrspl(int) override {}
    int getImpulseLen() const override { return 4; }
    Fix32 getGroupDelay() const override { return fixOne; }
    void setNbrChn(int nbrChn) override { nbrChn_ = nbrChn; }
    int interpolateBlock(float* const dst[], const float* const src[], int posDst, Fix32 posSrc,
                         int posDstEnd, int posSrcBeg, int posSrcEnd, Fix32 rate,
                         Fix32 rateStep) override;
    float interpolateSample(const float src[], Fix32 pos) override;

    static float interpolate(const float* y, float t)
    {
        const float c1 = (y[2] - y[0]) * 0.5f;
        const float c3 = (y[3] - y[0]) * 0.5f + 1.5f * (y[1] - y[2]);
        const float c2 = y[0] - y[1] + c1 - c3;
        return ((c3 * t + c2) * t + c1) * t + y[1];
    }

private:
    int nbrChn_ = 1;
};

// 2-point linear.
class InterpolatorLerp final : public InterpolatorInterface
{
public:
    void setOvrspl(int) override {}
    int getImpulseLen() const override { return 2; }
    Fix32 getGroupDelay() const override { return 0; }
    void setNbrChn(int nbrChn) override { nbrChn_ = nbrChn; }
    int interpolateBlock(float* const dst[], const float* const src[], int posDst, Fix32 posSrc,
                         int posDstEnd, int posSrcBeg, int posSrcEnd, Fix32 rate,
                         Fix32 rateStep) override;
    float interpolateSample(const float src[], Fix32 pos) override;

    static float interpolate(const float* y, float t) { return y[0] + (y[1] - y[0]) * t; }

private:
    int nbrChn_ = 1;
};

} // namespace mfx::dsp::dly
