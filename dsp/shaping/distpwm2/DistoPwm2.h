#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/Biquad4Simd.h"
#include "dsp/framework/iir/EnvFollowerAR.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/iir/Sections.h"
#include "dsp/shaping/distpwm2/DistoPwm2Channel.h"
#include "dsp/shaping/distpwm2/DistoPwm2Desc.h"

#include <vector>

namespace mfx::pi::distpwm2
{

// An octave divider driven by the input: the threshold crossings of the low-passed,
// pre-filtered input fire four pulse generators, at the input's fundamental, twice it, half and
// a quarter of it, each with its waveform, pulse frequency and level. The sum replaces the
// input; an optional level compensation pulls the output level toward the input's, with a
// sustain floor and a downward gate.
class DistoPwm2 final : public EffectShell<DistoPwm2Desc>
{
public:
    static constexpr int paramPrefilter = 0;
    static constexpr int paramDetection = 1;
    static constexpr int paramThreshold = 2;
    static constexpr int paramDensity = 3;
    static constexpr int paramSustain = 4;
    static constexpr int paramGate = 5;
    static constexpr int paramGenBase = 6; // per generator: type, level, pulse frequency
    static constexpr int paramGenType = 0;
    static constexpr int paramGenLevel = 1;
    static constexpr int paramGenFreq = 2;
    static constexpr int nbrGenParam = 3;
    static constexpr int nbrGen = DistoPwm2Channel::nbrGen;
    static constexpr int nbrChannels = 2;

    enum Gen : int
    {
        Gen_STANDARD = 0,
        Gen_DOUBLE,
        Gen_SUB1,
        Gen_SUB2
    };
    enum Prefilter : int
    {
        Prefilter_WEAK = 0,
        Prefilter_MILD,
        Prefilter_STRONG
    };

    static constexpr int genParam(int gen, int p) { return paramGenBase + gen * nbrGenParam + p; }
    // Whether crossing number k fires the generator: every rise, every crossing, every second
    // and every fourth fall.
    static bool fires(int gen, int32_t k);

    explicit DistoPwm2(piapi::HostInterface& host);

    const DistoPwm2Channel& getChannel(int c) const { return chn[c]; }
    float getOutputGain() const { return gainCur; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void designPrefilter();
    void detectCrossings(DistoPwm2Channel& c, int lane, int n);
    float measurePower(const float* const ch[], int nbrChn, int n, dsp::iir::EnvFollowerAR& f);

    float fs = 44100;
    float invFs = 1.0f / 44100;
    fstb::util::NotificationFlag flagDetect;
    fstb::util::NotificationFlag flagLevel;
    fstb::util::NotificationFlag flagGen[nbrGen];
    bool levelChanged[nbrGen] = {};

    fstb::SingleObj<dsp::iir::Biquad4Simd> filter;
    DistoPwm2Channel chn[nbrChannels];
    DistoPwm2GeneratorState genState[nbrGen];
    // The pulses spend most of the period low: their DC goes before the level stage. After a
    // clear each blocker settles on the generators' first output, their level at rest.
    dsp::iir::OnePoleHpf dcBlocker[nbrChannels];
    bool dcSettled = false;

    int prefilter = Prefilter_MILD;
    bool peakDetection = false; // kept; detection always works on the crossings
    float threshold = 0.0001f;
    float density = 1;
    float sustain = 0;
    float gate = 0.0001f;
    dsp::iir::EnvFollowerAR inFollower;
    dsp::iir::EnvFollowerAR outFollower;
    float gainCur = 1;
    float gainPrev = 1;
    std::vector<float, fstb::AllocAlign<float, 16>> frames; // interleaved detection signal
    std::vector<float, fstb::AllocAlign<float, 16>> power;
};

} // namespace mfx::pi::distpwm2
