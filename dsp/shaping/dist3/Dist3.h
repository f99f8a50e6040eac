#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/cdsp/DistShaper.h"
#include "dsp/shaping/dist3/Dist3Desc.h"
#include "dsp/shaping/dist3/Dist3PsuModel.h"

#include <vector>

namespace mfx::pi::dist3
{

using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

// The effect's own output, 16 samples late, for the bias that follows it.
class Dist3FeedbackRing
{
public:
    static constexpr int delay = 16;

    // Room for maxBlock + delay - 1 samples.
    void setup(int maxBlockLen);
    void clearBuffers();
    void read(float dst[], int n);
    void write(const float src[], int n);

private:
    std::vector<float> buf = std::vector<float>(64, 0.0f);
    int mask = 63;
    int writePos = 0;
    int readPos = 0;
};

// An amplifier-style distortion: an input shelf that takes out the bass as the drive rises, a
// static or signal-following bias (from the input or from its own output), slew limits around
// a class A or push-pull class B shaper at four times the rate, an optional power-supply sag and
// an output low-pass.
class Dist3 final : public EffectShell<Dist3Desc>
{
public:
    static constexpr int paramHpf = 0;
    static constexpr int paramGain = 1;
    static constexpr int paramSlewIn = 2;
    static constexpr int paramClass = 3;
    static constexpr int paramBiasStatic = 4;
    static constexpr int paramBiasDynamic = 5;
    static constexpr int paramBiasLpf = 6;
    static constexpr int paramBiasSource = 7;
    static constexpr int paramType = 8;
    static constexpr int paramSlewOut = 9;
    static constexpr int paramPsuOn = 10;
    static constexpr int paramPsuLoad = 11;
    static constexpr int paramPsuFreq = 12;
    static constexpr int paramLpf = 13;
    static constexpr int nbrChannels = 2;
    // With the bias from the output, the chain runs on pieces no longer than the ring's delay.
    static constexpr int feedbackPiece = Dist3FeedbackRing::delay;

    explicit Dist3(piapi::HostInterface& host);

    // The input section: the shelf times the 5 Hz high-pass.
    const dsp::iir::BiquadDf1& getInputFilter(int c) const { return chn[c].inFilter; }
    // Delay of a quiet signal at 1 kHz in samples: the 4x chain and the output low-pass with its
    // cutoff open (20480 Hz). The adapter aligns the dry signal with it; rounded, the latency
    // reported.
    double getOutputDelay() const { return outputDelay; }

private:
    using Upsampler = dsp::iir::Upsampler4xSimd<3, 8>;
    using Downsampler = dsp::iir::Downsampler4xSimd<3, 8>;

    struct Ramp
    {
        float target = 0, prev = 0, cur = 0;
        void start()
        {
            prev = cur;
            cur = target;
        }
        void settle() { prev = cur = target; }
    };

    struct Channel
    {
        dsp::iir::BiquadDf1 inFilter;
        dsp::iir::BiquadDf1 biasLpf;
        cdsp::ShaperSlewLimiter slewIn;
        dsp::iir::BiquadDf1 hpf4x;
        fstb::SingleObj<Upsampler> upspl;
        float lastBias = 0;
        cdsp::DistShaper shaperNeg{cdsp::DistShaper::Variant::narrowArcsinh};
        cdsp::DistShaper shaperPos{cdsp::DistShaper::Variant::narrowArcsinh};
        fstb::SingleObj<Downsampler> dwspl;
        Dist3PsuModel psu;
        cdsp::ShaperSlewLimiter slewOut;
        dsp::iir::BiquadDf1 outFilter;
        Dist3FeedbackRing ring;
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void processPiece(float* const dst[], const float* const src[], int n, int nbrChn);
    void designInputFilter();
    void designOutputFilter();
    void designBiasLpf();

    fstb::util::NotificationFlag flagInput, flagGain, flagBias, flagOutput, flagPsu;
    float fs = 44100, invFs = 1.0f / 44100;
    Channel chn[nbrChannels];
    float f0 = 20;
    float lpfFreq = 20480;
    float biasFreq = 512;
    Ramp gain, comp, biasStatic, biasDynamic;
    bool feedback = false;
    bool classB = false;
    bool psuOn = false;
    bool inputDirty = true;
    float dcB0 = 1, dcB1 = 0, dcA1 = 0; // the 5 Hz high-pass
    double outputDelay = 0;
    Buffer sig, bias, sig4, bias4;
};

} // namespace mfx::pi::dist3
