#pragma once

#include "dsp/framework/ctrl/lfo/LfoModule.h"
#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/pi/LfoParamGroups.h"
#include "dsp/modulation/tremh/HarmTremDesc.h"

#include <vector>

namespace mfx::pi::tremh
{

// Harmonic tremolo: a one-pole crossover splits the signal into a low and a high band, and each
// band gets its own tremolo gain, in phase or in opposite phase with the oscillator, so that the
// tone moves between bass and treble. A mono input feeds two outputs, each with its own
// modulation (the stereo control moves the second towards the opposite phase).
class HarmTrem final : public EffectShell<HarmTremDesc>
{
public:
    static constexpr int paramSpeed = 0;
    static constexpr int paramAmount = 1;
    static constexpr int paramBass = 2;
    static constexpr int paramTreble = 3;
    static constexpr int paramCutoff = 4;
    static constexpr int paramSat = 5;
    static constexpr int paramBias = 6;
    static constexpr int paramTone = 7;
    static constexpr int paramStereo = 8;
    static constexpr int paramLfoBase = 9;

    explicit HarmTrem(piapi::HostInterface& host);

private:
    // Per-block values where the gains of the block start or end.
    struct Values
    {
        float amount = 0;
        float bias = 0;
        float sat = 0.75f;
        float tone = 0;
        float stereo = 0;
        float bass = 1;
        float treble = -1;
    };
    struct Crossover
    {
        float b0 = 0, b1 = 0, a1 = 0;
        float x1 = 0, y1 = 0;
    };
    // Bass and treble gains of both channels.
    struct Gains
    {
        float bass[2];
        float treble[2];
    };

    int resetDsp(int maxBlockLen) override;
    void beginPiece() override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void updateCrossover();
    static Gains gainsFor(float w, const Values& v);
    void split(int chn, const float* src, int nbrSpl);

    float invSampleFreq = 0;
    fstb::util::NotificationFlag flagRoot;
    fstb::util::NotificationFlagCascadeSingle flagA; // amount, saturation, bias
    fstb::util::NotificationFlagCascadeSingle flagB; // bass, treble, cutoff, tone, stereo
    LfoParamGroups lfoGroups;
    dsp::ctrl::lfo::LfoModule lfo;
    Values cur;
    Values beg;
    float lfoBeg = 0;
    float cutoff = 1500;
    Crossover xover[2];
    std::vector<float, fstb::AllocAlign<float, 16>> low;
    std::vector<float, fstb::AllocAlign<float, 16>> high;
};

} // namespace mfx::pi::tremh
