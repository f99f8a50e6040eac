#pragma once

#include "dsp/framework/ctrl/lfo/LfoModule.h"
#include "dsp/framework/dly/DelayLine.h"
#include "dsp/framework/dly/GlideDelayReader.h"
#include "dsp/framework/dly/Interpolators.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/iir/Downsampler4xSimd.h"
#include "dsp/framework/iir/Upsampler4xSimd.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/flancho/FlanchoDesc.h"

#include <vector>

namespace mfx::pi::flancho
{

// One voice: a reader of the channel's line whose delay its own oscillator sweeps.
struct FlanchoVoice
{
    dsp::dly::GlideDelayReader reader;
    dsp::ctrl::lfo::LfoModule lfo;
    double phaseOffset = 0; // fixed, per voice
    // The 80 Hz high-pass of the one-sample feedback (voice 0's only).
    float b0 = 1, b1 = 0, a1 = 0;
    float x1 = 0, y1 = 0;
};

// One channel of the flanger: a line of up to 80 ms read by up to four voices around a common
// centre delay; the first voice is fed back into the line.
class FlanchoChn
{
public:
    static constexpr double maxDelay = 0.08; // s
    static constexpr int maxNbrVoices = 4;
    static constexpr int bufLen = 1024;

    enum Waveform : int
    {
        Waveform_SINE = 0,
        Waveform_TRIANGLE,
        Waveform_PARABOLA,
        Waveform_INV_PARABOLA,
        Waveform_RAMP_UP,
        Waveform_RAMP_DOWN,
        Waveform_RANDOM,
        Waveform_NBR
    };

    FlanchoChn();
    FlanchoChn(const FlanchoChn&) = delete;
    FlanchoChn& operator=(const FlanchoChn&) = delete;

    // The readers' crossfade buffer and the voice buffer, both bufLen long and shared by the
    // channels, which use them one at a time.
    void setBuffers(float* tmpBuf, float* voiceBuf);
    // The rate the channel runs at (4 fs when oversampling); fast designs the feedback
    // high-pass with the cheap cotangent.
    void setSampleRate(double rate, bool fast, dsp::dly::InterpolatorInterface& interp);
    // Moves the phase of every voice by the difference to the previous offset.
    void setChannelPhase(double offset);
    void setPeriod(double seconds);
    void setCentreDelay(double seconds);
    void setDepth(double depth);
    void setFeedback(double fb) { fbTarget = fb; }
    void setWaveform(int type, double shape);
    // Newly active voices start in step with voice 0.
    void setNbrVoices(int n);
    // Every voice at phase + channel offset + its own offset.
    void setPhase(double phase);
    void setSubtract(bool sub) { subtract = sub; }
    // dst must not be src.
    void process(float dst[], const float src[], int nbrSpl);
    void clearBuffers();

    int getMaxReadBlock() const { return maxReadBlock; }
    int getLfoInterval() const { return lfoInterval; }
    int getNbrVoices() const { return nbrVoices; }
    double getVoiceGain() const { return voiceGain; }
    double getChannelPhase() const { return chnPhase; }
    const FlanchoVoice& getVoice(int v) const { return voices[v]; }
    const dsp::dly::DelayLine& getLine() const { return line; }
    // The delay (s) that the oscillator value v in [-1, 1] asks for.
    double voiceDelay(double v) const;

private:
    void updateMaxReadBlock();
    void updateLfoInterval();
    void updateShaper();
    void configureLfo(dsp::ctrl::lfo::LfoModule& lfo) const;
    void followLfo(FlanchoVoice& v);

    dsp::dly::DelayLine line;
    FlanchoVoice voices[maxNbrVoices];
    double sampleRate = 44100;
    double chnPhase = 0;
    float* voiceBuf = nullptr;
    int nbrVoices = 1;
    double voiceGain = 1;
    double period = 1;
    double centre = 0.02;
    double depth = 0.5;
    double fbTarget = 0;
    double fbPrev = 0;
    double shape = 0;
    int waveform = Waveform_SINE;
    bool subtract = false;
    int maxReadBlock = bufLen;
    int lfoInterval = 2;
    // The shaper k3 f(k1 v + k2) + k4, f(x) = 1.0625 x / (|x| + 1.0625).
    double k1 = 1, k2 = 0, k3 = 1, k4 = 0;
};

// Flanger and chorus of up to four voices per channel, each a delay swept by its own oscillator
// around a common centre; the first voice feeds back, the voices are summed at a gain that
// keeps their level, and the result is mixed with the dry signal. The whole channel, dry part
// included, can run at four times the rate. The right channel sweeps a quarter cycle ahead and
// three quarters as deep. Latency 0 in both modes; at four times the rate the output comes
// later by the 4x chain's delay (getOutputDelay), with which the adapter aligns its dry signal.
class Flancho final : public EffectShell<FlanchoDesc>
{
public:
    static constexpr int paramSpeed = 0;
    static constexpr int paramDepth = 1;
    static constexpr int paramDelay = 2;
    static constexpr int paramFeedback = 3;
    static constexpr int paramWaveform = 4;
    static constexpr int paramShape = 5;
    static constexpr int paramNbrVoices = 6;
    static constexpr int paramPhaseSet = 7;
    static constexpr int paramMix = 8;
    static constexpr int paramMixMode = 9;
    static constexpr int paramOversampling = 10;

    explicit Flancho(piapi::HostInterface& host);

    const FlanchoChn& getChannel(int c) const { return chn[c]; }
    bool isOversampling() const { return ovrspl; }
    // How late the output comes, in samples: the 4x chain's delay at 1 kHz when oversampling,
    // else 0.
    double getOutputDelay() const { return ovrspl ? ovrsplDelay : 0.0; }

private:
    using Upsampler = dsp::iir::Upsampler4xSimd<3, 8>;
    using Downsampler = dsp::iir::Downsampler4xSimd<3, 8>;

    int resetDsp(int maxBlockLen) override;
    void beginPiece() override { mixBeg = mix; }
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void setChannelRates();

    fstb::util::NotificationFlag flagMaster;
    fstb::util::NotificationFlagCascadeSingle flagOvrspl;
    fstb::util::NotificationFlagCascadeSingle flagSpeed;
    fstb::util::NotificationFlagCascadeSingle flagDelay;
    fstb::util::NotificationFlagCascadeSingle flagDepthFdbk;
    fstb::util::NotificationFlagCascadeSingle flagWaveform;
    fstb::util::NotificationFlagCascadeSingle flagVoices;
    fstb::util::NotificationFlagCascadeSingle flagPhaseSet;
    fstb::util::NotificationFlagCascadeSingle flagMix;

    Upsampler up[2];
    Downsampler down[2];
    FlanchoChn chn[2];
    dsp::dly::InterpolatorHermite43 interpBase;
    dsp::dly::InterpolatorLerp interpOvrspl;
    std::vector<float, fstb::AllocAlign<float, 16>> buf4xIn;
    std::vector<float, fstb::AllocAlign<float, 16>> buf4xOut;
    int lastNbrSrc = 0;
    int lastNbrDst = 0;
    float mix = 0.5f;
    float mixBeg = 0.5f;
    bool ovrspl = false;
    int ovrsplFactor = 1;
    double ovrsplDelay = 0;
    alignas(32) float tmpBuf[FlanchoChn::bufLen];
    alignas(32) float voiceBuf[FlanchoChn::bufLen];
};

} // namespace mfx::pi::flancho
