#pragma once

#include "dsp/framework/dly/DelayLine.h"
#include "dsp/framework/dly/GlideDelayReader.h"
#include "dsp/framework/dly/Interpolators.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/dly1/DelayDesc.h"

namespace mfx::pi::dly1
{

// A gain that moves linearly to its target over a fixed time.
class DelayRamp
{
public:
    static constexpr double defaultTime = 0.00125; // s

    // The step in progress keeps its time at the new rate.
    void setSampleFreq(double fs);
    void setTarget(float target);
    void advance(int nbrSpl);
    void jumpToTarget();

    float getValue() const { return cur; }
    float getTarget() const { return target; }

private:
    void updateFactor() { factor = 1.0 / (sampleFreq * time); }

    double time = defaultTime;
    double sampleFreq = 44100;
    double factor = 1.0 / (44100 * defaultTime);
    float start = 0;
    float target = 0;
    float cur = 0;
    float step = 0;
};

// One channel of the echo: a line of up to 4 s read through the glide reader, which crossfades
// every time change, and the band filter of the feedback path.
class DelayChn
{
public:
    static constexpr double maxTime = 4.0; // s
    static constexpr int bufLen = 1024;

    DelayChn();

    // The interpolator is shared by both channels; the buffer is the readers' crossfade
    // buffer, used by one channel at a time.
    void setup(dsp::dly::InterpolatorInterface& interp, float* sharedBuf);
    // Sizes the line for the longest time at the rate.
    void setSampleFreq(double fs);
    // Every change crossfades over 256 samples; one during a crossfade waits for its end.
    void setDelayTime(double seconds);
    // Band from a first-order high-pass at lowCut and a first-order low-pass at highCut.
    void setBand(double lowCut, double highCut);
    void clearBuffers();

    // Samples that can be read before the line is written again.
    int getMaxReadBlock() const { return maxReadBlock; }
    // The delayed and filtered signal, then the line's input.
    void read(float dst[], int nbrSpl);
    void write(const float src[], int nbrSpl) { line.pushBlock(src, nbrSpl); }

    const dsp::dly::GlideDelayReader& getReader() const { return reader; }
    const dsp::iir::BiquadDf1& getFilter() const { return filter; }

private:
    double sampleFreq = 44100;
    dsp::dly::DelayLine line;
    dsp::dly::GlideDelayReader reader;
    dsp::iir::BiquadDf1 filter;
    double delayTime = 0.375;
    int maxReadBlock = bufLen;
};

// Stereo echo of up to 4 s per channel, with a band filter in each feedback path, a ping-pong
// amount that crosses the two delayed signals before they are fed back and mixed, and a link
// that gives the right channel the left settings. Every gain moves over 1.25 ms; a change of
// the output channel count clears the memory.
class Delay final : public EffectShell<DelayDesc>
{
public:
    static constexpr int paramInputMix = 0;
    static constexpr int paramDelayMix = 1;
    static constexpr int paramTimeL = 2;
    static constexpr int paramFeedbackL = 3;
    static constexpr int paramFilterL = 4;
    static constexpr int paramLink = 5;
    static constexpr int paramTimeR = 6;
    static constexpr int paramFeedbackR = 7;
    static constexpr int paramFilterR = 8;
    static constexpr int paramPingPong = 9;

    explicit Delay(piapi::HostInterface& host);

    // The low and high edges of the feedback band for a filter value in [-1, 1].
    static void bandFromFilter(double value, double sampleFreq, double& lowCut, double& highCut);

    const DelayChn& getChannel(int c) const { return chn[c]; }
    bool isLinked() const { return link; }

private:
    enum Ramp
    {
        Ramp_FDBK_L = 0,
        Ramp_FDBK_R,
        Ramp_PING_PONG,
        Ramp_INPUT_MIX,
        Ramp_DELAY_MIX,
        Ramp_NBR
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;
    bool takeMasterFlag() override;

    void renderChunk(float* const dst[], const float* const src[], int nbrDst, int nbrSrc,
                     int nbrSpl);

    fstb::util::NotificationFlag flagMaster;
    fstb::util::NotificationFlagCascadeSingle flagFilters;
    fstb::util::NotificationFlagCascadeSingle flagLevels;
    fstb::util::NotificationFlagCascadeSingle flagTimes;
    fstb::util::NotificationFlagCascadeSingle flagLink;
    dsp::dly::InterpolatorHermite43 interp;
    DelayChn chn[2];
    DelayRamp ramps[Ramp_NBR];
    bool link = true;
    int lastNbrDst = 0; // 0: none seen since the last reset
    alignas(32) float shared[DelayChn::bufLen];
    alignas(32) float delayed[2][DelayChn::bufLen];
};

} // namespace mfx::pi::dly1
