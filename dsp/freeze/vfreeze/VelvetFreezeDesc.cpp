#include "dsp/freeze/vfreeze/VelvetFreezeDesc.h"

#include "dsp/framework/pi/param/Maps.h"
#include "dsp/framework/pi/param/TplMapped.h"
#include "dsp/freeze/sfreeze/SpectralFreezeDesc.h"

#include <memory>

namespace mfx::pi::vfreeze
{

VelvetFreezeDesc::VelvetFreezeDesc() : _descSet(nbrParam)
{
    using TplPll = param::TplMapped<param::MapPiecewiseLinLog>;

    _info.id = "velvetfreeze";
    _info.name = "Velvet freeze\nVelv freeze\nVelFrz";
    _info.tags = {"spectral"};
    _info.chnPref = 0;

    sfreeze::buildFreezeCommonParams(_descSet);

    // seconds, shown in milliseconds
    auto grain =
        std::make_shared<TplPll>(0.03125, 0.5, "Grain size\nGr size\nGSz", "ms", 2, 0, "%3.0f");
    grain->useMapper().setLogSpaced(4, 2);
    _descSet.add(11, grain);

    auto density = std::make_shared<TplPll>(4, 64, "Density\nDens\nDns", "", 0, 0, "%4.1f");
    density->useMapper().setLogSpaced(4, 2);
    _descSet.add(12, density);
}

void VelvetFreezeDesc::getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const
{
    nbrIn = 1;
    nbrOut = 1;
    nbrSig = 0;
}

} // namespace mfx::pi::vfreeze
