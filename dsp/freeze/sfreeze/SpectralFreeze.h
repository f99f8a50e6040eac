// Spectral freeze effect: holds the spectrum of the input in up to four slots per channel and
// resynthesises it as steady partials.
#pragma once

#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/piapi/HostInterface.h"
#include "dsp/freeze/FreezeShell.h"
#include "dsp/freeze/sfreeze/SpectralFreezeCore.h"
#include "dsp/freeze/sfreeze/SpectralFreezeDesc.h"

namespace mfx
{
namespace pi
{
namespace sfreeze
{

// The core keeps its own hop cadence inside every block.
class SpectralFreeze final : public freeze::FreezeShell<SpectralFreezeDesc, SpectralFreezeCore>
{
public:
    static constexpr int nbrBands = SpectralFreezeCore::nbrBands;

    explicit SpectralFreeze(piapi::HostInterface& host);

    bool getSpectrumBands(float out[nbrBands], bool& frozen) const
    {
        return core.getSpectrumBands(out, frozen);
    }
    bool isFirstSlotActive() const { return core.isFirstSlotActive(); }
    bool getFrozenSlots(bool out[nbrSlots]) const { return core.getFrozenSlots(out); }
    float* getSpectrumBuffer() { return core.getSpectrumBuffer(); }
    // Takes over slot `slot` of both channels from other; both must have been reset.
    bool copyFreezeState(const SpectralFreeze& other, int slot);

private:
    void updateParams(bool force) override;

    fstb::util::NotificationFlagCascadeSingle flagB;
    fstb::util::NotificationFlagCascadeSingle flagC;
};

} // namespace sfreeze
} // namespace pi
} // namespace mfx
