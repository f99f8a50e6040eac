#pragma once

#include "dsp/framework/fstb/AllocAlign.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/shaping/nzcl/GatedNotch.h"
#include "dsp/shaping/nzcl/NoiseChlorineDesc.h"

#include <vector>

namespace mfx::pi::nzcl
{

// Eight gated notches in series on each channel: steady narrow-band noise (hum and its
// harmonics, whistles) is removed while its band stays quiet, and let through once the band
// carries a signal of its own.
class NoiseChlorine final : public EffectShell<NoiseChlorineDesc>
{
public:
    static constexpr int paramGlobalLevel = 0;
    // Offsets from NoiseChlorineDesc::notchParamIndex(n).
    static constexpr int notchFreq = 0;
    static constexpr int notchSelectivity = 1;
    static constexpr int notchLevel = 2;
    static constexpr int nbrNotches = NoiseChlorineDesc::nbrNotches;
    static constexpr int nbrChannels = 2;

    explicit NoiseChlorine(piapi::HostInterface& host);

    const GatedNotch& getNotch(int chn, int n) const { return notches[chn][n]; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override;
    void render(const EffectBlock& b) override;

    fstb::util::NotificationFlag flagGlobal;
    fstb::util::NotificationFlag flagNotch[nbrNotches];
    float globalLevel = 0.0001f;
    float notchLevels[nbrNotches] = {};
    GatedNotch notches[nbrChannels][nbrNotches];
    std::vector<float, fstb::AllocAlign<float, 16>> work[nbrChannels];
};

} // namespace mfx::pi::nzcl
