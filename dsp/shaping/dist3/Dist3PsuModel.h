#pragma once

#include <cstdint>

namespace mfx::pi::dist3
{

// A power supply for the distortion's oversampled signal: the signal is soft-limited between a
// positive and a negative rail; each rail is recharged by a full-wave rectified mains voltage
// and drained by the current the output draws, so loud passages make the rails sag with a
// ripple at twice the mains frequency. The rails start empty.
class Dist3PsuModel
{
public:
    void setSampleFreq(float rate);
    void setFreq(float f);
    void setDecay(float d);
    // Peak of the rectified mains: 1 / load.
    void setAmplitude(float a) { amp = a; }
    void clearBuffers();
    void processBlock(float buf[], int nbrSpl);

    // a up to 0.75 l, l from 1.25 l, a quadratic knee with matching slopes between.
    static float limitSoftKnee(float a, float l);

    float getRailPos() const { return railPos.out; }
    float getRailNeg() const { return railNeg.out; }

private:
    // Falls at once, rises through two one-pole stages.
    struct RiseSmoother
    {
        float in = 0, stage = 0, out = 0, coef = 1;
        float processSample(float x)
        {
            if (x < out)
            {
                in = stage = out = x;
                return x;
            }
            in = x;
            stage += (x - stage) * coef;
            out += (stage - out) * coef;
            return out;
        }
    };

    void design();
    float processRail(RiseSmoother& rail, float& charge, float x, float v) const;

    float rate = 0;
    float decay = 0.5f;
    float freq = 50;
    float amp = 10;
    float chargePerVolt = 1;
    float voltPerCharge = 1;
    RiseSmoother railPos, railNeg;
    float chargePos = 0, chargeNeg = 0;
    std::uint32_t phase = 0;
    std::uint32_t phaseStep = 0;
};

} // namespace mfx::pi::dist3
