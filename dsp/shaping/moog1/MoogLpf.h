#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/moog1/MoogLadder.h"
#include "dsp/shaping/moog1/MoogLpfDesc.h"

#include <vector>

namespace mfx::pi::moog1
{

// One channel of the ladder filter: its resamplers, the three ladder variants (the one in use
// behind `cur`), the self-FM feedback with its low-pass and the DC blocker at the output.
struct MoogLpfChannel
{
    using Upsampler = dsp::iir::Upsampler4xSimd<3, 8>;
    using Downsampler = dsp::iir::Downsampler4xSimd<3, 8>;

    // A second-order section run sample by sample.
    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        float step(float x)
        {
            const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
        void clear() { x1 = x2 = y1 = y2 = 0; }
    };

    MoogLpfChannel();
    MoogLpfChannel(const MoogLpfChannel&) = delete;
    MoogLpfChannel& operator=(const MoogLpfChannel&) = delete;

    fstb::SingleObj<Upsampler> upspl;
    fstb::SingleObj<Upsampler> upsplSc;
    fstb::SingleObj<Downsampler> dwspl;
    float selfFm = 0; // the last output at four times the rate
    FltWrap<LadderStd> fltStd;
    FltWrap<LadderQuantize> fltQuantize;
    FltWrap<LadderFlip> fltFlip;
    FltInterface* cur = &fltStd;
    // DC blocker
    float dcB0 = 1, dcB1 = 0, dcA1 = 0;
    float dcX1 = 0, dcY1 = 0;
    float dcRate = 0, dcInvRate = 0, dcFreq = 5;
    Biquad selfFmLpf[2];

    FltInterface* variant(int v);
    float dcBlock(float x)
    {
        const float y = dcB0 * x + dcB1 * dcX1 - dcA1 * dcY1;
        dcX1 = x;
        dcY1 = y;
        return y;
    }
};

// A resonant four-pole ladder filter at four times the rate. Ten modes mix the ladder's five
// taps; three variants differ by the shaper in the feedback path; the cutoff follows a side
// chain (the second input pin, present when the block record counts its channels) and the
// filter's own low-passed output.
class MoogLpf final : public EffectShell<MoogLpfDesc>
{
public:
    static constexpr int paramMode = 0;
    static constexpr int paramVariant = 1;
    static constexpr int paramCutoff = 2;
    static constexpr int paramReso = 3;
    static constexpr int paramGainComp = 4;
    static constexpr int paramScFm = 5;
    static constexpr int paramScFmAmp = 6;
    static constexpr int paramSelfFm = 7;
    static constexpr int paramSelfFmAmp = 8;
    static constexpr int paramSelfFmLpf = 9;

    enum Mode : int
    {
        Mode_LP4 = 0,
        Mode_LP2,
        Mode_BP4,
        Mode_BP2,
        Mode_HP4,
        Mode_HP2,
        Mode_N4,
        Mode_N2,
        Mode_N2X,
        Mode_PK,
        nbrModes
    };
    enum Variant : int
    {
        Variant_STD = 0,
        Variant_QUANTIZE,
        Variant_FLIP,
        nbrVariants
    };

    static constexpr int nbrChannels = 2;
    static constexpr int subBlock = 64;

    // A linear glide of an FM amount over one host block.
    struct AmountRamp
    {
        int len = 64;
        int remaining = 0;
        float invLen = 1.0f / 64;
        float start = 0, cur = 0, target = 0, step = 0;

        void setTarget(float t)
        {
            remaining = len;
            target = t;
            step = (target - cur) * invLen;
        }
        void setLength(int n, float inv);
        void advance(int m);
        void jump() { start = cur = target, remaining = 0, step = 0; }
    };

    explicit MoogLpf(piapi::HostInterface& host);

    // Latency of the 4x chain on the filter's half-band designs.
    static int latencyAt(double sampleFreq);
    // Delay of the 4x chain at 1 kHz in samples, not rounded: how late every mode's output comes,
    // beyond the filter's own phase. The adapter aligns the dry signal with it.
    double getOutputDelay() const { return outputDelay; }

    int getMode() const { return mode; }
    int getVariant() const { return variant; }
    const AmountRamp& getScRamp() const { return scRamp; }
    const AmountRamp& getSelfRamp() const { return selfRamp; }
    const MoogLpfChannel& getChannel(int c) const { return chn[c]; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void renderTaps(MoogLpfChannel& ch, float* buf, const float* sc, int n);

    fstb::util::NotificationFlag flagA, flagB, flagC;
    float fs = 44100, invFs = 1.0f / 44100, invFs4 = 1.0f / (4 * 44100);
    double outputDelay = 0;
    MoogLpfChannel chn[nbrChannels];
    int mode = Mode_LP4;
    int variant = Variant_STD;
    float w[5] = {0, 0, 0, 0, 1};
    AmountRamp scRamp, selfRamp;
    bool scFmOn = false;
    bool selfFmOn = false;
    std::vector<float, fstb::AllocAlign<float, 16>> sigBuf, scBuf;
};

} // namespace mfx::pi::moog1
