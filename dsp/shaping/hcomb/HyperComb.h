#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/hcomb/HyperCombChannel.h"
#include "dsp/shaping/hcomb/HyperCombDesc.h"

#include <vector>

namespace mfx::pi::hcomb
{

using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

// The loop filter of every comb: a resonant peak and a damping shelf around one frequency.
struct HyperCombLoopFilter
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; // the peak section
    float sb0 = 1, sb1 = 0, sa1 = 0;              // the damping shelf

    static HyperCombLoopFilter design(float freq, float reso, float damp, float fs);
    void loadInto(HyperCombChannel& c) const;
};

// One voice of the chord: a comb per channel tuned to one period of its note, with its decay,
// its input gain that keeps the ringing level steady across decays, and its output gain glide.
class HyperCombSlot
{
public:
    static constexpr int nbrChannels = 2;
    // Comb frequencies are kept within this range; the line holds one period of the lowest.
    static constexpr float minFreq = 20;
    static constexpr float maxFreq = 2000;
    // The loop limiter: the level it scales to and the smoothing time of its power.
    static constexpr float limiterLevel = 0.125f;
    static constexpr float limiterTime = 0.03f; // s
    static constexpr int gainRampLen = 64;      // samples

    void reset(float fs, float* inputBuf);
    void setLoopFilter(float freq, float reso, float damp, const HyperCombLoopFilter& lf);
    // Tuning in semitones (note, finetune and the global tune summed) and the decay in seconds.
    void setTuning(float pitch, float duration, bool negative);
    void setGainTarget(float target);
    // The combs of the first nbrChn channels into dst, n samples.
    void processBlock(float* const dst[], const float* const src[], int n, int nbrChn);
    // Moves the output gain ramp by n samples: the gain glides from getGainStart() to getGain().
    void advanceGain(int n);
    void clearBuffers();

    float getGainStart() const { return gainStart; }
    float getGain() const { return gainCur; }
    float getCombFreq() const { return combFreq; }
    float getFeedback() const { return feedback; }

    // The voice's own parameter values.
    float gain = 1, note = 60, finetune = 0, durMult = 1;
    bool active = false, negative = false;

private:
    void updatePitch();
    void loadTuning();

    float fs = 44100;
    float pitch = 60, duration = 1;
    float lfFreq = 4000, lfReso = 1, lfDamp = 0;
    bool negTuning = false;
    float* input = nullptr;
    float inGain = 1, feedback = 0, combFreq = 262;
    float prevInGain = 1, prevFeedback = 0, prevCombFreq = 262;
    bool pitchDirty = true, filterDirty = true;
    HyperCombChannel comb[nbrChannels];
    int remaining = 0;
    float gainStart = 0, gainCur = 0, gainTarget = 0, gainStep = 0;
};

// Eight tuned feedback combs on the input, played as a chord: each voice rings at its note and
// decays by 60 dB over its duration through a shared loop filter, and the voices are summed with
// their own gains.
class HyperComb final : public EffectShell<HyperCombDesc>
{
public:
    static constexpr int paramTune = 0;
    static constexpr int paramDuration = 1;
    static constexpr int paramVolume = 2;
    static constexpr int paramFltFreq = 3;
    static constexpr int paramFltReso = 4;
    static constexpr int paramFltDamp = 5;
    // Offsets from HyperCombDesc::voiceParamIndex(v).
    static constexpr int voicePolarity = 0;
    static constexpr int voiceNote = 1;
    static constexpr int voiceFinetune = 2;
    static constexpr int voiceDurMult = 3;
    static constexpr int voiceGain = 4;
    enum Polarity
    {
        polarityOff = 0,
        polarityPos = 1,
        polarityNeg = 2
    };
    static constexpr int nbrVoices = HyperCombDesc::nbrVoices;

    explicit HyperComb(piapi::HostInterface& host);

    const HyperCombSlot& getSlot(int v) const { return slots[v]; }

private:
    static EffectForm form();

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    struct SlotFlags
    {
        fstb::util::NotificationFlag pitch, gain;
    };

    fstb::util::NotificationFlag flagTune, flagFilter, flagVolume;
    SlotFlags slotFlags[nbrVoices];
    float fs = 44100;
    float tune = 0, duration = 1, volume = 1;
    alignas(16) HyperCombSlot slots[nbrVoices];
    Buffer input;
    Buffer work[HyperCombSlot::nbrChannels];
};

} // namespace mfx::pi::hcomb
