#pragma once

#include "dsp/framework/ctrl/lfo/LfoModule.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/pi/LfoParamGroups.h"
#include "dsp/modulation/phase2/Phaser2Desc.h"

#include <vector>

namespace mfx::pi::phase2
{

// Classic phaser: per channel a chain of first-order all-pass cells whose break frequency the
// oscillator sweeps logarithmically between a minimum and a maximum, with feedback taken from
// any cell through a soft saturator, and a dry/wet phase mix. Renders in chunks of 64 samples;
// the cell coefficient glides linearly inside each chunk. The loop always dies away: each cell
// turns its input and state as a rotation (no energy gained while the coefficient sweeps), the
// saturator's slope stays within 1 and a DC blocker follows it.
class Phaser2 final : public EffectShell<Phaser2Desc>
{
public:
    static constexpr int paramSpeed = 0;
    static constexpr int paramMix = 1;
    static constexpr int paramFeedback = 2;
    static constexpr int paramStages = 3;
    static constexpr int paramMinFreq = 4;
    static constexpr int paramMaxFreq = 5;
    static constexpr int paramFeedbackSource = 6;
    static constexpr int paramLfoBase = 7;
    static constexpr int maxCells = 40; // 20 stages

    explicit Phaser2(piapi::HostInterface& host);

    int getNbrCells() const { return nbrCells; }
    int getFeedbackTap() const { return fdbkTap; }
    // The cell coefficient for a break frequency in Hz.
    float coefFor(float hz) const;

private:
    struct Channel
    {
        std::vector<float> mem; // state of each cell
        float fdbk = 0;
        dsp::iir::OnePoleHpf dcBlock; // after the saturation
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    float invSampleFreq = 0;
    fstb::util::NotificationFlag flagRoot;
    fstb::util::NotificationFlagCascadeSingle flagA; // sweep bounds
    fstb::util::NotificationFlagCascadeSingle flagB; // mix, feedback, stages, feedback source
    LfoParamGroups lfoGroups;
    dsp::ctrl::lfo::LfoModule lfo;
    int nbrCells = 4;
    int fdbkTap = 4; // 1-based cell whose output is fed back
    float log2Min = 0;
    float log2Max = 0;
    float fdbkLevel = 0;
    float mix = 0.5f;
    float mixPrev = 0.5f;
    float coef = 0; // where the next chunk's glide starts
    bool snap = true;
    Channel chn[2];
    std::vector<float> wet;
};

} // namespace mfx::pi::phase2
