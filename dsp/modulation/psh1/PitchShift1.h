#pragma once

#include "dsp/framework/dly/DelayLine.h"
#include "dsp/framework/dly/Interpolators.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/psh1/DelayLineReader.h"
#include "dsp/modulation/psh1/PitchShift1Desc.h"

#include <vector>

namespace mfx::pi::psh1
{

// Smoothstep crossfade table of one window duration at the rate.
class XfadeShape
{
public:
    static constexpr double maxDuration = 0.32; // s, the longest window

    // Reserves the table for the longest window, so that later changes allocate nothing.
    void setSampleFreq(double fs);
    void setDuration(double seconds) { duration = seconds; }
    double getDuration() const { return duration; }
    // Rebuilds the table when its length changed.
    void update();

    int getLength() const { return len; }
    const float* getTable() const { return table.data(); }

private:
    double sampleFreq = 0;
    double duration = 0.01;
    int len = 0;
    std::vector<float, fstb::AllocAlign<float, 16>> table;
};

// Transposes by up to one octave down or up with two read heads per channel on a delay line,
// taking turns and crossfaded with a smoothstep window. Pitch 0 is a plain delay of the line's
// minimum through the interpolator; the latency reported is 0.
class PitchShift1 final : public EffectShell<PitchShift1Desc>
{
public:
    static constexpr int paramPitch = 0;
    static constexpr int paramWindow = 1;

    explicit PitchShift1(piapi::HostInterface& host);

    const DelayLineReader& getReader(int chn) const { return chn_[chn].reader; }
    float getMinUsableDelay() const { return minUsableDelay; }

private:
    struct Channel
    {
        dsp::dly::DelayLine line;
        DelayLineReader reader;
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagParams;
    dsp::dly::InterpolatorHermite43 interp;
    Channel chn_[2];
    XfadeShape shape;
    float minUsableDelay = 0;
    float ratio = 1;
    float delay = 0;
    bool shift = false;
    std::vector<float, fstb::AllocAlign<float, 16>> tmp;
};

} // namespace mfx::pi::psh1
