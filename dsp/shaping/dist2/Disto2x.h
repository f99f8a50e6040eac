#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/dist2/Disto2xDesc.h"
#include "dsp/shaping/dist2/Disto2xEnvFollower.h"
#include "dsp/shaping/dist2/Disto2xStage.h"

namespace mfx::pi::dist2
{

// Two distortion stages in series on the high band of an all-pass crossover, after a gain that
// follows the attacks and sustains of the input; the stages' blend is DC-blocked, optionally
// pulled back to the input level ("Density") and crossfaded with the clean low band.
class Disto2x final : public EffectShell<Disto2xDesc>
{
public:
    static constexpr int paramXoverFreq = 0;
    static constexpr int paramPreLpf = 1;
    static constexpr int paramAttack = 2;
    static constexpr int paramSustain = 3;
    // Per stage s (0 or 1): base + s * stageParamStride.
    static constexpr int paramS1Hpf = 4;
    static constexpr int paramS1Bias = 5;
    static constexpr int paramS1Type = 6;
    static constexpr int paramS1Gain = 7;
    static constexpr int paramS1Lpf = 8;
    static constexpr int stageParamStride = 5;
    static constexpr int paramMixS12 = 14;
    static constexpr int paramMixLow = 15;
    static constexpr int paramDensity = 16;
    static constexpr int paramThreshold = 17;
    static constexpr int nbrChannels = 2;

    explicit Disto2x(piapi::HostInterface& host);

    // Delay of a quiet signal at 1 kHz in samples: both 4x chains and the three low-passes with
    // their cutoffs open (20480 Hz). The adapter aligns the dry signal with it; rounded, the
    // latency reported.
    double getOutputDelay() const { return outputDelay; }

private:
    struct Crossover
    {
        // Branch A: second-order all-pass; branch B: first order then second order.
        float p = 0;
        float a0 = 0, a1 = 0; // branch A's all-pass
        float b0 = 0, b1 = 0; // branch B's second-order all-pass
        float ax1 = 0, ax2 = 0, ay1 = 0, ay2 = 0;
        float px1 = 0, py1 = 0;
        float bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;
        void design(float k);
        void clearBuffers();
        void process(float low[], float high[], const float src[], int n);
    };

    struct LevelFollower
    {
        float state = 0;
        float atk = 1, rls = 1;
        void setSampleFreq(float fs);
        // Runs over the powers and returns the last level.
        float run(const float pow[], int n);
    };

    struct Channel
    {
        dsp::iir::BiquadDf1 inLpf;
        Buffer low, main, s1, s2;
        float dcB0 = 1, dcB1 = 0, dcA1 = 0, dcX1 = 0, dcY1 = 0;
        // Detector pre-filter: a first-order high shelf.
        float preX1 = 0, preY1 = 0;
        Crossover xover;
    };

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void designInputLpf();
    void runDetector(const EffectBlock& b, int nbrChn);
    void measurePower(float dst[], const float* const src[], int n, int nbrChn) const;

    fstb::util::NotificationFlag flagMain;
    fstb::util::NotificationFlag flagStage[Disto2xDesc::nbrStages];
    float fs = 44100, invFs = 1.0f / 44100;
    Channel chn[nbrChannels];
    Disto2xStage stage[Disto2xDesc::nbrStages];
    Disto2xEnvFollower follower;
    float preB0 = 1, preB1 = 0, preA1 = 0;
    Buffer frames, att, sus, powIn, powOut;
    bool xoverDirty = true;
    float xoverFreq = 30, lpfFreq = 20480;
    float attA = 0, susS = 0;
    float mixS12 = 1, mixS12Prev = 1;
    float mixLow = 0, mixLowPrev = 0;
    float density = 1, threshold = 0;
    LevelFollower lvlIn, lvlOut;
    float gain = 1, gainPrev = 1;
    double outputDelay = 0;
};

} // namespace mfx::pi::dist2
