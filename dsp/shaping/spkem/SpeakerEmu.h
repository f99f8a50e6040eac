#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/iir/BiquadBank.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/spkem/SpeakerEmuDesc.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mfx::pi::spkem
{

// A guitar speaker cabinet: a fixed chain of second-order sections per cabinet type, then a
// short feed-forward comb, on the channels that "Channels" selects; type "0" has an adjustable
// mid shelf and treble shelf.
class SpeakerEmu final : public EffectShell<SpeakerEmuDesc>
{
public:
    static constexpr int paramType = 0;
    static constexpr int paramMidLevel = 1;
    static constexpr int paramMidFreq = 2;
    static constexpr int paramTrebleLevel = 3;
    static constexpr int paramTrebleFreq = 4;
    static constexpr int paramCombLevel = 5;
    static constexpr int paramChannels = 6;

    static constexpr int nbrTypes = 3;
    static constexpr int maxSections = 16;
    static constexpr int nbrChannels = 2;

    // An analogue section (b0 + b1 s + b2 s^2) / (a0 + a1 s + a2 s^2), s normalised to f (Hz).
    struct Proto
    {
        float b[3];
        float a[3];
        float f;
    };

    explicit SpeakerEmu(piapi::HostInterface& host);

    // The comb's delay in samples: 24 at 44.1 kHz, scaled with the rate.
    int getCombDelay() const { return combDelay; }
    int getType() const { return type; }
    const dsp::iir::BiquadBank& getBank() const { return bank; }

private:
    using Table = std::array<Proto, maxSections>;

    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    void rebuildAdjustable();
    void designBank();
    bool isSelected(int chn) const;
    void comb(float* const dst[], int nbrChn, int n);

    fstb::util::NotificationFlag flag;
    float fs = 44100;
    int arrangedChn = 0; // 0: unknown, the bank is rearranged before the next render
    std::uint32_t mask = ~0u;
    Table tables[nbrTypes];
    dsp::iir::BiquadBank bank;
    // Feed-forward comb: one ring per channel, a shared write index.
    std::vector<float> ring[nbrChannels];
    // Where the bank writes a channel that is not selected, so that its input stays readable
    // even when the host processes in place.
    std::vector<float> aside[nbrChannels];
    int ringMask = 0;
    int writePos = 0;
    int combDelay = 24;
    int type = 0;
    float midLevel = 0, midFreq = 0, trebleLevel = 0, trebleFreq = 0, combLevel = 0;
};

} // namespace mfx::pi::spkem
