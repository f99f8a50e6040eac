#pragma once

#include "dsp/framework/dyn/EnvFollowerARHelper.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Biquad4Simd.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/cpx/CompexDesc.h"

#include <vector>

namespace mfx::pi::cpx
{

// Feed-forward compressor/expander on its main input. The detector is the power of the input
// (the mean of the two squares for a stereo input), followed with attack and release and
// smoothed by four low-pass sections. The static curve works on base-2 logarithms of the
// amplitude: one slope below the threshold, another above, joined by a quadratic knee; it lifts
// no level above +18 dBFS.
//
// At short times the gain follows the waveform within its periods (the detector's ripple), and
// the product of the signal with that ripple makes DC, as a lopsided shaper does: a voice
// expanded at 1:4, or compressed with a 1 ms release, would carry -40 to 0 dBFS of it. A
// blocker on the whole output would take away the steady level that a gain stage passes at its
// gain, so the gain is split: its slow part (below 5 Hz) scales the signal as it is, and the
// product of the signal with the rest goes through a 5 Hz DC blocker. A flat curve has no
// ripple and passes the signal exactly.
class Compex final : public EffectShell<CompexDesc>
{
public:
    static constexpr int paramRatioHi = 0;
    static constexpr int paramRatioLo = 1;
    static constexpr int paramThresh = 2;
    static constexpr int paramAttack = 3;
    static constexpr int paramRelease = 4;
    static constexpr int paramGain = 5;
    static constexpr int paramKnee = 6;
    // Longest stretch rendered at once: the size of the power buffer.
    static constexpr int chunk = 64;

    explicit Compex(piapi::HostInterface& host);

    // Detector power of the samples start .. end - 1 of channel 0, into dst[0 ..]: x^2 + 1e-30,
    // so that the logarithm taken later always sees a positive value. Nothing for start >= end.
    static void computePowerBlock(float dst[], const float* const src[], int start, int end);
    // The same for two channels: the mean of the squares, floor 0.5e-30.
    static void computePowerBlockStereo(float dst[], const float* const src[], int start, int end);

private:
    using Follower = dsp::dyn::EnvFollowerARHelper<1>;

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void updateDetector();
    void updateGainComputer();
    // The smoothed detector powers into gains, in place.
    void computeGains(float buf[], int n) const;

    float fs = 44100;
    fstb::util::NotificationFlag flagDetector; // attack, release
    fstb::util::NotificationFlag flagGain;     // slopes, threshold, makeup, knee
    // Gain computer: threshold, slopes above and below, half knee width, the knee's quadratic,
    // linear and constant terms, the makeup gain and the curve's automatic makeup.
    float thresh = 0;
    float slopeHi = 1;
    float slopeLo = 1;
    float halfKnee = 0.005f;
    float kneeQ = 0;
    float kneeM = 1;
    float kneeC = 0;
    float makeup = 0;
    float autoMakeup = 0;
    // Aligned state apart from the effect object.
    fstb::SingleObj<Follower> follower;
    fstb::SingleObj<dsp::iir::Biquad4Simd> smoother;
    std::vector<float, fstb::AllocAlign<float, 16>> power;
    // The gain's ripple, its slow part and the blockers of the ripple's products.
    std::vector<float, fstb::AllocAlign<float, 16>> rippleBuf;
    float slowCoef = 1;
    float slowGain = 1;
    bool slowFresh = true;
    dsp::iir::OnePoleHpf rippleDcBlock[maxChannels];
};

} // namespace mfx::pi::cpx
