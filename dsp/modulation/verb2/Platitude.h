#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/verb2/EarlyReflections.h"
#include "dsp/modulation/verb2/PlateTank.h"
#include "dsp/modulation/verb2/PlatitudeDesc.h"

namespace mfx::pi::verb2
{

// Stereo plate reverb: per channel a predelay and early reflections, which feed the
// figure-of-eight tank together with the predelayed input; dry signal, reflections and diffuse
// field are mixed with three gliding levels, the field held under a ceiling, and each output
// ends in a 5 Hz high-pass. Freeze holds the diffuse field; Flush (on its Off-to-On change)
// empties it.
class Platitude final : public EffectShell<PlatitudeDesc>
{
public:
    static constexpr int paramDry = 0;
    static constexpr int paramEarly = 1;
    static constexpr int paramDiffuse = 2;
    static constexpr int paramPredelay = 3;
    static constexpr int paramNbrTaps = 4;
    static constexpr int paramEarlyDuration = 5;
    static constexpr int paramEarlyDecay = 6;
    static constexpr int paramEarlyDepth = 7;
    static constexpr int paramInLowCut = 8;
    static constexpr int paramInHighCut = 9;
    static constexpr int paramInDiffusion = 10;
    static constexpr int paramDecay = 11;
    static constexpr int paramRoomSize = 12;
    static constexpr int paramPitch = 13;
    static constexpr int paramPitchMode = 14;
    static constexpr int paramTankLowCut = 15;
    static constexpr int paramTankHighCut = 16;
    static constexpr int paramTankDiffusion = 17;
    static constexpr int paramFreeze = 18;
    static constexpr int paramFlush = 19;

    explicit Platitude(piapi::HostInterface& host);

    const EarlyReflections& getEarly(int chn) const { return early[chn]; }
    const PlateTank& getTank() const { return tank; }

private:
    struct LevelRamp
    {
        float target = 0;
        float prev = 0;
        float cur = 0;
        float step = 0;

        void jumpToTarget()
        {
            prev = cur = target;
            step = 0;
        }
    };
    // A peak limiter on the diffuse field at +20 dBFS, what the field's top level gives a
    // full-scale input: the tank's seven taps at unit weight take a steady tone's field peaks
    // 12 dB above the tone at a level of 0 dB, so the top would reach +32 dBFS. Below the
    // ceiling the field passes untouched; above it the gain falls at once and comes back with
    // the peak's decay.
    struct FieldCeiling
    {
        static constexpr float ceiling = 10;
        static constexpr double releaseTime = 0.1; // s, for the peak to fall by 1/e

        float release = 0;
        float env = 0;

        void setSampleFreq(double fs);
        void clearBuffers() { env = 0; }
        void process(float x[], int n);
    };
    enum Level
    {
        Level_DRY = 0,
        Level_EARLY,
        Level_DIFFUSE,
        Level_NBR
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagMaster;
    fstb::util::NotificationFlagCascadeSingle flagLevels;
    fstb::util::NotificationFlagCascadeSingle flagEarly;
    fstb::util::NotificationFlagCascadeSingle flagInput;
    fstb::util::NotificationFlagCascadeSingle flagTankFilter;
    fstb::util::NotificationFlagCascadeSingle flagTankDecay;
    fstb::util::NotificationFlagCascadeSingle flagFreezeFlush;
    EarlyReflections early[2];
    PlateTank tank;
    LevelRamp levels[Level_NBR];
    FieldCeiling ceilings[2];
    bool flushLatch = false;
    float invSampleFreq = 0;
};

} // namespace mfx::pi::verb2
