// Spectral freeze effect: holds the spectrum of the input in up to four slots per channel and
// resynthesises it as steady partials.
#pragma once

#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"
#include "dsp/freeze/sfreeze/SpectralFreezeDesc.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace sfreeze
{

// The core applies its own channel rule and keeps its own hop cadence inside every block.
class SpectralFreeze final : public EffectShell<SpectralFreezeDesc>
{
public:
    static constexpr int nbrSlots = SpectralFreezeCore::nbrSlots;
    static constexpr int nbrBands = SpectralFreezeCore::nbrBands;

    explicit SpectralFreeze(piapi::HostInterface& host);
    SpectralFreeze(const SpectralFreeze&) = delete;
    SpectralFreeze& operator=(const SpectralFreeze&) = delete;

    bool getSpectrumBands(float out[nbrBands], bool& frozen) const
    {
        return core.getSpectrumBands(out, frozen);
    }
    bool isFirstSlotActive() const { return core.isFirstSlotActive(); }
    bool getFrozenSlots(bool out[nbrSlots]) const { return core.getFrozenSlots(out); }
    float* getSpectrumBuffer() { return core.getSpectrumBuffer(); }
    // Takes over slot `slot` of both channels from other; both must have been reset.
    bool copyFreezeState(const SpectralFreeze& other, int slot);

    const SpectralFreezeCore& getCore() const { return core; }

private:
    int resetDsp(int maxBlockLen) override;
    void updateParams(bool force) override;
    void clearBuffers() override { core.clearBuffers(); }
    void render(const EffectBlock& b) override
    {
        core.process(b.dst, b.src, b.nbrDstChn, b.nbrSrcChn, b.nbrSpl);
    }

    fstb::util::NotificationFlag flagMaster;
    std::array<fstb::util::NotificationFlagCascadeSingle, nbrSlots> flagSlots;
    fstb::util::NotificationFlagCascadeSingle flagB;
    fstb::util::NotificationFlagCascadeSingle flagC;
    SpectralFreezeCore core;
};

} // namespace sfreeze
} // namespace pi
} // namespace mfx
