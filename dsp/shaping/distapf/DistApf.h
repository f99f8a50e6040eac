#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/shaping/distapf/DistApfDesc.h"

#include <vector>

namespace mfx::pi::distapf
{

// Distortion by phase: a first-order all-pass whose corner frequency the input itself moves,
// sample by sample (amplified, clipped and slew-limited), from 500 Hz to 21.55 kHz. Each
// sample keeps its magnitude and has its timing bent. Optionally at four times the rate. A DC
// blocker follows.
class DistApf final : public EffectShell<DistApfDesc>
{
public:
    static constexpr int paramGain = 0;
    static constexpr int paramSlew = 1;
    static constexpr int paramOvrspl = 2;
    static constexpr int nbrChannels = 2;

    explicit DistApf(piapi::HostInterface& host);

    // The all-pass coefficient of a modulation value v in [-0.5, 0.5] at the processing rate.
    float coefOf(float v) const;
    bool isOversampling() const { return ovrspl; }
    // Delay of a quiet signal at 1 kHz in samples, for the current processing rate: the all-pass
    // at rest (its corner at 11025 Hz) and the 4x chain when it runs. The adapter aligns the dry
    // signal with it; rounded at the reset, the latency reported.
    double getOutputDelay() const { return outputDelay; }
    float getSlewStep() const { return slewStep; }

private:
    struct alignas(16) Channel
    {
        dsp::iir::Upsampler4xSimd<3, 8> upspl;
        dsp::iir::Downsampler4xSimd<3, 8> dwspl;
        float slew = 0; // previous modulation value
        float x1 = 0, y1 = 0;
        // A corner that the signal moves further one way than the other bends the timing of
        // one half-wave more than that of the other: the output carries DC.
        dsp::iir::OnePoleHpf dcBlocker;
    };
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagGainSlew;
    fstb::util::NotificationFlag flagOvrspl;
    float fs = 44100;
    float invFs = 2.2675737e-5f;
    std::vector<Channel, fstb::AllocAlign<Channel, 16>> chn;
    Buffer mod;
    Buffer up;
    float gainTarget = 1;
    float gainPrev = 1;
    float modScale = 0;  // a: radians per unit of modulation
    float modOffset = 0; // b
    float slewStep = 0;  // per sample at the processing rate
    bool ovrspl = false;
    double outputDelay = 0;
};

} // namespace mfx::pi::distapf
