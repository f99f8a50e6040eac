#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/dist1/DistoSimpleDesc.h"

#include <vector>

namespace mfx::pi::dist1
{

// The state of one channel: the input high-pass, the envelope low-pass, its own 4x resamplers
// (each in 16-byte aligned storage of its own) and the block buffers, sized at reset.
struct DistoSimpleChannel
{
    using Upsampler = dsp::iir::Upsampler4xSimd<3, 8>;
    using Downsampler = dsp::iir::Downsampler4xSimd<3, 8>;
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    // First-order input high-pass: y = b0 x + b1 x1 - a1 y1 (the identity until designed).
    float hpfB0 = 1, hpfB1 = 0, hpfA1 = 0;
    float hpfX1 = 0, hpfY1 = 0;
    dsp::iir::BiquadDf1 envLpf;
    fstb::SingleObj<Upsampler> upspl;
    fstb::SingleObj<Downsampler> dwspl;
    // The bias and the asymmetric curve make DC.
    dsp::iir::OnePoleHpf dcBlocker;
    Buffer work;
    Buffer env;
};

// One-knob overdrive: a first-order input high-pass, a bias that follows the signal's envelope,
// a drive gain, a fixed asymmetric polynomial shaper at four times the rate and a DC blocker.
class DistoSimple final : public EffectShell<DistoSimpleDesc>
{
public:
    static constexpr int paramGain = 0;
    static constexpr int paramHpf = 1;
    static constexpr int paramBias = 2;
    static constexpr int nbrChannels = 2;

    explicit DistoSimple(piapi::HostInterface& host);

    // The shaper on n samples in place: asym1(8 x) / 8, clipping at 0.0861 and -0.0875.
    static void shapeBlock(float buf[], int n);

    const DistoSimpleChannel& getChannel(int c) const { return chn[c]; }
    // Delay of a quiet signal at 1 kHz in samples, that of the 4x chain: the adapter aligns the
    // dry signal with it; rounded, the latency reported.
    double getOutputDelay() const { return outputDelay; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void designInputHpf();

    fstb::util::NotificationFlag flag;
    float fs = 44100;
    float invFs = 1.0f / 44100;
    float gain = 0.1f;    // at the end of the previous block
    float hpfFreq = 1.0f; // impossible, so that the first update designs
    float bias = 0;       // twice the parameter, at the end of the previous block
    double outputDelay = 0;
    DistoSimpleChannel::Buffer ovrspl;
    DistoSimpleChannel chn[nbrChannels];
};

} // namespace mfx::pi::dist1
