#include "engine/units/adapters/FxPluginAdapter.h"

std::unique_ptr<mfx::piapi::PluginInterface>
createAdapterEffect(int32_t fxType, mfx::piapi::HostInterface& host, FxSpectrumHooks& hooks)
{
    (void)host;
    hooks = {};
    switch (fxType)
    {
    default:
        // The effects of these types come with their own subsystems.
        return nullptr;
    }
}
