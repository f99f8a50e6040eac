#pragma once

#include "dsp/framework/ctrl/lfo/LfoModule.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/pi/LfoParamGroups.h"
#include "dsp/modulation/smood/SkoolMoodDesc.h"

#include <vector>

namespace mfx::pi::smood
{

// A value that moves linearly to a new target over one block. When the block length changes, a
// ramp in progress restarts over the new length.
struct BlockRamp
{
    int len = 64;
    int remaining = 0;
    float prev = 0;
    float cur = 0;
    float target = 0;
    float step = 0;

    void setTarget(float t)
    {
        target = t;
        remaining = len;
        step = (t - cur) / float(len);
    }
    void advance(int n)
    {
        if (n != len)
        {
            len = n;
            if (remaining >= 1)
            {
                remaining = len;
                step = (target - cur) / float(len);
            }
        }
        prev = cur;
        if (remaining >= 1)
        {
            remaining -= n;
            cur += float(n) * step;
            if (remaining < 1)
            {
                cur = target;
                remaining = 0;
                step = 0;
            }
        }
    }
    // At the target, no ramp.
    void rest()
    {
        prev = cur = target;
        remaining = 0;
        step = 0;
    }
};

// Lamp and photoresistor modulation modelled as a circuit: per channel an oscillator drives a
// lamp whose light sets the resistance of a light-dependent resistor, which tunes four cascaded
// phase-shift stages (four first-order RC filters and a transistor-like saturation each). The
// result is mixed with the dry signal, with a stereo crossmix and a panning law on two outputs.
// The saturations are lopsided, so a loud voice leaves DC in the wet signal, swaying with the
// LFO: a second-order high-pass of a few hertz after the last stage takes it off. Renders in chunks
// of 64 samples inside each block.
class SkoolMood final : public EffectShell<SkoolMoodDesc>
{
public:
    static constexpr int paramSpeed = 0;
    static constexpr int paramWidth = 1;
    static constexpr int paramDepth = 2;
    static constexpr int paramMix = 3;
    static constexpr int paramFeedback = 4;
    static constexpr int paramStereoDiff = 5;
    static constexpr int paramCrossmix = 6;
    static constexpr int paramPan = 7;
    static constexpr int paramLfoBase = 8;
    static constexpr int nbrStages = 4;

    explicit SkoolMood(piapi::HostInterface& host);

    // The resistance of a channel's photoresistor, in ohms.
    float getResistance(int chn) const { return chn_[chn].r; }
    double getLfoPhase(int chn) const { return chn_[chn].lfo.getPhase(); }
    float getPanGain(int chn) const { return chn_[chn].pan.target; }

private:
    // y = b0 x + b1 x1 - a1 y1, from the numbers of a bilinear RC network.
    struct Filter
    {
        float num0 = 0, num1 = 0, den0 = 1, den1 = 0;
        float b0 = 0, b1 = 0, a1 = 0;
        float x1 = 0, y1 = 0;

        void updateCoefs()
        {
            const float inv = 1 / (den0 + den1);
            b0 = (num0 + num1) * inv;
            b1 = (num0 - num1) * inv;
            a1 = (den0 - den1) * inv;
        }
        float process(float x)
        {
            const float y = b0 * x + b1 * x1 - a1 * y1;
            x1 = x;
            y1 = y;
            return y;
        }
    };
    struct Stage
    {
        float cap = 0; // farads
        float q = 0;
        Filter a, b, c, d;
        float prevC = 0;
    };
    struct Channel
    {
        dsp::ctrl::lfo::LfoModule lfo;
        BlockRamp lamp;
        BlockRamp pan;
        float v = 0.045f; // photoresistor time constant, s
        float x = 0;      // its weights X and 1 - 2X
        float x2 = 0;
        float s = 0; // light state
        float fdbk = 0;
        float p = 0; // lamp filament
        float r = 500000;
        Stage stages[nbrStages];
        dsp::iir::DcBlocker2 dcBlock; // after the last stage
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void resetStages(Channel& c);
    void updateStages(Channel& c, float r);
    void resync();
    float lampCurve(float v) const;
    void renderChannel(Channel& c, const float* src, float* dst, int nbrSpl);

    float invSampleFreq = 0; // T
    float lampCoef = 0;      // T / (T + 0.012)
    float k = 0;             // 2 x rate
    float aPoleMax = 1;      // the largest pole of network A
    fstb::util::NotificationFlag flagRoot;
    fstb::util::NotificationFlagCascadeSingle flagG;
    fstb::util::NotificationFlagCascadeSingle flagS;
    LfoParamGroups lfoGroups;
    Channel chn_[2];
    float stereoDiff = 0.25f;
    float depth = 0.15f;
    float halfWidth = 0.25f;
    BlockRamp mix;
    BlockRamp crossmix;
    BlockRamp fdbkLevel;
    std::vector<float, fstb::AllocAlign<float, 16>> wet[2];
};

} // namespace mfx::pi::smood
