#pragma once

#include "dsp/framework/fstb/SingleObj.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/nzbl/NoiseBleachChannel.h"
#include "dsp/shaping/nzbl/NoiseBleachDesc.h"

#include <vector>

namespace mfx::pi::nzbl
{

// An eight-band downward expander for broadband noise: each channel is split into eight bands,
// each band is attenuated while its level (averaged over the channels) stays below its
// threshold, and the bands are summed again.
//
// A caller that passes 21 destinations also exchanges a side block of 64 floats through
// destination 20 (read at the start of the block; fields 0 .. 23 overwritten with the meters at
// its end) and receives the removed noise on 2 and 3 and the listened band of each channel on
// 4 .. 11 and 12 .. 19:
//
//   in   0 .. 7    link source of band k: a band 0 .. 7 (truncated), anything else no link
//        8 .. 15   link morph of band k, 0 .. 1 (0.5: no link effect)
//        16 .. 23  1: band k bypassed (gain 1)
//        40 .. 47  1: band k soloed
//        48        1: every gain g becomes 1 - g
//        49        amount, 0 .. 1
//        50        1: the removed noise out on 2 and 3
//        51, 52    the band to listen to (truncated) and the listen switch (non-zero: on)
//   out  0 .. 7    final gain of band k; 8 .. 15 its gate gain before amount and links;
//        16 .. 23  its meter
//
// With fewer destinations a neutral block stands in: amount 1, and no link, bypass, solo,
// inversion, removed noise or listening.
class NoiseBleach final : public EffectShell<NoiseBleachDesc>
{
public:
    static constexpr int paramGlobalLevel = 0;
    static constexpr int nbrBands = NoiseBleachDesc::nbrBands;
    static constexpr int nbrChannels = 2;

    // The destinations of the full form.
    static constexpr int nbrDestinations = 21;
    static constexpr int dstNoise = 2;  // + channel
    static constexpr int dstListen = 4; // + 8 x channel + band
    static constexpr int dstSide = 20;
    static constexpr int sideLen = 64;
    // Side block fields.
    static constexpr int sideLinkSource = 0;
    static constexpr int sideLinkMorph = 8;
    static constexpr int sideBypass = 16;
    static constexpr int sideSolo = 40;
    static constexpr int sideInvert = 48;
    static constexpr int sideAmount = 49;
    static constexpr int sideNoiseOut = 50;
    static constexpr int sideListenBand = 51;
    static constexpr int sideListenOn = 52;
    static constexpr int sideFinalGain = 0;
    static constexpr int sideGateGain = 8;
    static constexpr int sideMeter = 16;

    explicit NoiseBleach(piapi::HostInterface& host);

    // Designs the band split of a channel for the rate; returns the group delay of the split at
    // delayFreq in samples (never below 0), or 0 when delayFreq is negative.
    static double designBandSplit(NoiseBleachSplitter& splitter, double delayFreq, double rate,
                                  float damping0, float damping1);

    const NoiseBleachChannel& getChannel(int c) const { return *chn[c]; }
    // The sum of channel c's bands before the gates, for the samples of the last process call
    // (one of at most the reset's maximum block): the input through the split's all-pass phase,
    // which the output is a gated version of. A Dry/Wet mix meets the output in phase with this
    // as its dry signal, where no delay would: the split is not a delay.
    const float* getPhaseDry(int c) const { return phaseDry[c].data(); }

    // The side block's settings; band numbers are taken only from 0 to 7, and values that are
    // not finite read as their neutral setting.
    static NoiseBleachSettings readSettings(const float side[sideLen]);

private:
    static EffectForm form();

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagGlobal, flagBands;
    float globalLevel = 0.0001f;
    float bandLevels[nbrBands] = {};
    fstb::SingleObj<NoiseBleachChannel> chn[nbrChannels];
    std::vector<float> phaseDry[nbrChannels];
    // This block's settings and the side block handed back.
    NoiseBleachSettings settings = NoiseBleachSettings::neutral();
    float sideOut[sideLen] = {};
};

} // namespace mfx::pi::nzbl
