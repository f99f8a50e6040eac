#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/fv/FreeverbDesc.h"

#include <vector>

namespace mfx::pi::fv
{

// Feedback comb with a one-pole low-pass in its loop, on a power-of-two ring.
class FreeverbComb
{
public:
    // Ring of the smallest power of two not below twice the length, zeroed.
    void setLength(int len);
    void setFeedback(float fb, float damping);
    // dst = the comb's output for src; dst may be src.
    void process(float dst[], const float src[], int nbrSpl);
    void clearBuffers();

    int getLength() const { return length; }
    int getCapacity() const { return int(ring.size()); }

private:
    std::vector<float> ring; // sized by setLength
    int mask = 0;
    int length = 1;
    int writePos = 0;
    float feedback = 0;
    float damping = 0;
    float fbUndamped = 0; // (1 - damping) feedback
    float state = 0;
};

// Feedback-feedforward all-pass of coefficient 0.5 on a ring, in place.
class FreeverbAllPass
{
public:
    void setLength(int len);
    void process(float buf[], int nbrSpl);
    void clearBuffers();

    int getLength() const { return length; }

private:
    std::vector<float> ring; // sized by setLength
    int mask = 0;
    int length = 1;
    int writePos = 0;
};

// Comb and all-pass reverb: per channel eight damped feedback combs in parallel and four
// all-passes in series on the classic tunings (the right channel's combs 23 samples longer),
// scaled by the whole ratio of the rate to 44.1 kHz; a width matrix, an optional band filter on
// the reverb and a freeze that recirculates the field without loss or new input.
class Freeverb final : public EffectShell<FreeverbDesc>
{
public:
    static constexpr int paramReflectivity = 0;
    static constexpr int paramDamping = 1;
    static constexpr int paramWet = 2;
    static constexpr int paramDry = 3;
    static constexpr int paramWidth = 4;
    static constexpr int paramMode = 5;
    static constexpr int paramLowCut = 6;
    static constexpr int paramHighCut = 7;

    static constexpr int nbrCombs = 8;
    static constexpr int nbrAllPasses = 4;
    static constexpr int combTunings[nbrCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int allPassTunings[nbrAllPasses] = {556, 441, 341, 225};
    static constexpr int stereoSpread = 23;

    explicit Freeverb(piapi::HostInterface& host);

    // The tunings' scale at the rate: round(fs / 44100), at least 1.
    static int tuningScale(double sampleFreq);

    const FreeverbComb& getComb(int chn, int k) const { return chn_[chn].combs[k]; }
    const FreeverbAllPass& getAllPass(int chn, int k) const { return chn_[chn].allPasses[k]; }
    bool isBandFilterOn() const { return bandOn; }
    float getWet1() const { return wet1; }
    float getWet2() const { return wet2; }

private:
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;
    struct Channel
    {
        FreeverbComb combs[nbrCombs];
        FreeverbAllPass allPasses[nbrAllPasses];
        Buffer input;
        Buffer reverb;
        dsp::iir::BiquadDf1 band;
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagLevels;
    fstb::util::NotificationFlag flagFilter;
    fstb::util::NotificationFlag flagRoom;
    Channel chn_[2];
    Buffer shared;
    float inputGain = 1;
    float dryGain = 1;
    float wet1 = 1.5f;
    float wet2 = 0;
    bool bandOn = false;
};

} // namespace mfx::pi::fv
