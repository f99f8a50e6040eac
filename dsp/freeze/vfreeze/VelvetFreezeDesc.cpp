/*
 * Builds the 13-entry parameter set by adding the shared freeze parameters first, then grain size
 * at index 11 and density at index 12.
 */
#include "dsp/freeze/vfreeze/VelvetFreezeDesc.h"

#include "dsp/framework/pi/param/Maps.h"
#include "dsp/framework/pi/param/TplMapped.h"
#include "dsp/freeze/sfreeze/SpectralFreezeDesc.h"

#include <memory>

namespace mfx::pi::vfreeze
{

VelvetFreezeDesc::VelvetFreezeDesc()
    : EffectDesc(nbrParam, "velvetfreeze", "Velvet freeze\nVelv freeze\nVelFrz", {"spectral"}, 0)
{
    using TplPll = param::TplMapped<param::MapPiecewiseLinLog>;

    ParamDescSet& descSet = getDescSet();
    sfreeze::buildFreezeCommonParams(descSet);

    // seconds, shown in milliseconds
    auto grain =
        std::make_shared<TplPll>(0.03125, 0.5, "Grain size\nGr size\nGSz", "ms", 2, 0, "%3.0f");
    // Grain size runs from 31.25 to 500 ms and density from 4 to 64, a ratio of 16 each, so both
    // take the same spacing.
    grain->useMapper().setLogSpaced(4, 2);
    descSet.add(11, grain);

    auto density = std::make_shared<TplPll>(4, 64, "Density\nDens\nDns", "", 0, 0, "%4.1f");
    density->useMapper().setLogSpaced(4, 2);
    descSet.add(12, density);
}

} // namespace mfx::pi::vfreeze
