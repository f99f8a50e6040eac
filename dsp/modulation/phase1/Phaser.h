#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/modulation/phase1/PhaserDesc.h"
#include "dsp/modulation/phase1/PhaserVoice.h"

#include <vector>

namespace mfx::pi::phase1
{

// Phaser HT: a phaser built on single-sideband modulation. Each voice splits its input into two
// signals in quadrature and multiplies them by the cosine and sine of a rotating LFO phase,
// giving a copy shifted down and one shifted up by the LFO frequency; mixed with the dry signal
// they give notches that keep travelling one way, and their sum the classic phaser. Renders in
// chunks of 64 samples. The LFO phase accumulator runs on through clears and resets.
class Phaser final : public EffectShell<PhaserDesc>
{
public:
    static constexpr int paramSpeed = 0;
    static constexpr int paramDepth = 1;
    static constexpr int paramFeedback = 2;
    static constexpr int paramColour = 3;
    static constexpr int paramMix = 4;
    static constexpr int paramOffset = 5;
    static constexpr int paramPhaseSet = 6;
    static constexpr int paramHold = 7;
    static constexpr int paramBpFreq = 8;
    static constexpr int paramBpQ = 9;
    static constexpr int paramDirection = 10;
    static constexpr int paramMonoMix = 11;
    static constexpr int paramStereoMix = 12;
    static constexpr int paramApDelay = 13;
    static constexpr int paramApCoef = 14;

    enum StereoMode : int
    {
        Stereo_SPAT_MIX = 0,
        Stereo_SPAT_SEP,
        Stereo_BI_MONO
    };

    explicit Phaser(piapi::HostInterface& host);

    const PhaserVoice& getVoice(int v) const { return voices[v]; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagRoot;
    fstb::util::NotificationFlagCascadeSingle flagA; // LFO speed, depth, offset, hold, direction
    fstb::util::NotificationFlagCascadeSingle flagB; // feedback
    fstb::util::NotificationFlagCascadeSingle flagC; // band-pass
    fstb::util::NotificationFlagCascadeSingle flagD; // mixes
    fstb::util::NotificationFlagCascadeSingle flagE; // phase set
    fstb::util::NotificationFlagCascadeSingle flagF; // all-pass delay
    PhaserVoice voices[2];
    int stride = 0; // buffer segment length
    // Source average, the voice's two outputs and a discard segment.
    std::vector<float, fstb::AllocAlign<float, 16>> mixBuf;
    std::vector<float, fstb::AllocAlign<float, 16>> oscBuf;
    float mix = 0.5f;
    float mixPrev = 0.5f;
    bool monoMixed = false;
    int stereoMode = Stereo_SPAT_MIX;
};

} // namespace mfx::pi::phase1
