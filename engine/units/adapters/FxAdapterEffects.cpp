/*
 * Builds the effect object behind an adapter type and sets the hooks that reach SpectralFreeze's
 * own display calls through the common plugin interface.
 */
#include "engine/units/adapters/FxPluginAdapter.h"

#include "dsp/freeze/sfreeze/SpectralFreeze.h"
#include "dsp/freeze/vfreeze/VelvetFreeze.h"

namespace
{
using mfx::pi::sfreeze::SpectralFreeze;

bool spectralFreezeBands(mfx::piapi::PluginInterface& effect, float* out32, bool& frozen)
{
    // The unchecked cast holds because only case 89 installs this hook, together with a
    // SpectralFreeze.
    return static_cast<SpectralFreeze&>(effect).getSpectrumBands(out32, frozen);
}

bool spectralFreezeFirstSlot(const mfx::piapi::PluginInterface& effect)
{
    return static_cast<const SpectralFreeze&>(effect).isFirstSlotActive();
}
} // namespace

std::unique_ptr<mfx::piapi::PluginInterface>
createAdapterEffect(int32_t fxType, mfx::piapi::HostInterface& host, FxSpectrumHooks& hooks)
{
    // Drops what an earlier call left, so type 90 gets neither spectral hook.
    hooks = {};
    switch (fxType)
    {
    case 89:
        hooks.bands = &spectralFreezeBands;
        hooks.firstSlotFrozen = &spectralFreezeFirstSlot;
        return std::make_unique<SpectralFreeze>(host);
    case 90:
        return std::make_unique<mfx::pi::vfreeze::VelvetFreeze>(host);
    default:
        // The effects of the other types come with their own subsystems.
        return nullptr;
    }
}
