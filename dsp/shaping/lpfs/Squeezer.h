#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/lpfs/SqueezerDesc.h"
#include "dsp/shaping/lpfs/SqueezerFilter.h"

#include <vector>

namespace mfx::pi::lpfs
{

// A driven, resonant four-stage low-pass at four times the rate: the input is amplified by
// "Drive" and limited to +/-2, filtered by the record of the chosen foldback type, and brought
// down again by the inverse of the drive (between 1 and 1/4). Ramps and updates run per chunk
// of 64 samples; the gains glide across each chunk.
class Squeezer final : public EffectShell<SqueezerDesc>
{
public:
    static constexpr int paramFreq = 0;
    static constexpr int paramReso = 1;
    static constexpr int paramColor = 2;
    static constexpr int paramDrive = 3;
    static constexpr int paramFold = 4;
    static constexpr int nbrChannels = 2;
    static constexpr int chunkLen = 64;

    explicit Squeezer(piapi::HostInterface& host);

    // Latency of the 4x chain on the distortions' half-band designs.
    static int latencyAt(double sampleFreq);

    float getInGain() const { return inGain; }
    float getOutGain() const { return outGain; }
    int getFold() const { return fold; }
    const SqueezerFilter& getChannel(int c) const { return chn[size_t(c)]; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void beginPiece() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagF, flagC, flagD, flagM;
    float fs = 44100;
    float inGain = 1, inGainStart = 1;
    float outGain = 1, outGainStart = 1;
    int fold = SqueezerFilter::Fold_HARD;
    std::vector<SqueezerFilter, fstb::AllocAlign<SqueezerFilter, 16>> chn;
    std::vector<float, fstb::AllocAlign<float, 16>> work;
    std::vector<float, fstb::AllocAlign<float, 16>> ovrspl;
};

} // namespace mfx::pi::lpfs
