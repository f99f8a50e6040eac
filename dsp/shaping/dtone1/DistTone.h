#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/dtone1/DistToneDesc.h"

namespace mfx::pi::dtone1
{

// The passive tone network of a distortion pedal with a mid control, as one second-order
// section per channel: the knobs set an analog transfer function normalised to the mid
// frequency, mapped to the digital domain by the bilinear transform pre-warped there.
class DistTone final : public EffectShell<DistToneDesc>
{
public:
    static constexpr int paramTone = 0;
    static constexpr int paramMid = 1;
    static constexpr int paramFreq = 2;

    // H(s) = (num2 s^2 + num1 s + num0) / (den2 s^2 + den1 s + den0), s normalised to the mid
    // frequency.
    struct Prototype
    {
        float num[3];
        float den[3];
    };
    static Prototype prototype(float tone, float mid);

    explicit DistTone(piapi::HostInterface& host);

    const Prototype& getPrototype() const { return proto; }
    float getMidFreq() const { return midFreq; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void design();

    double fs = 44100;
    float invFs = 1.0f / 44100;
    fstb::util::NotificationFlag flagToneMid;
    fstb::util::NotificationFlag flagFreq;
    dsp::iir::BiquadDf1 filter[2];
    float tone = 0.5f;
    float mid = 0.5f;
    float midFreq = 530;
    Prototype proto;
};

} // namespace mfx::pi::dtone1
