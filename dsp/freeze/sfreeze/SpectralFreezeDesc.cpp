/*
 * Builds the parameter list of the spectral freeze. The shared part fills indexes 0 to 10 and the
 * constructor adds 11 to 13, which together make the nbrParam entries announced to the base class.
 * A new parameter therefore has to change both the count and the indexes.
 */
#include "dsp/freeze/sfreeze/SpectralFreezeDesc.h"

#include "dsp/framework/pi/param/Maps.h"
#include "dsp/framework/pi/param/Simple.h"
#include "dsp/framework/pi/param/TplEnum.h"
#include "dsp/framework/pi/param/TplInt.h"
#include "dsp/framework/pi/param/TplLin.h"
#include "dsp/framework/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::sfreeze
{

namespace
{

using TplPll = param::TplMapped<param::MapPiecewiseLinLog>;

// 0 at 0, then +3.01 dB per tenth up to 2 at 1, so that 0.8 is unity gain
std::shared_ptr<TplPll> makeGain(const char* name, int index)
{
    auto gain = std::make_shared<TplPll>(0, 2, name, "dB", 4, index, "%+5.1f");
    // Position 0.8 lies two steps below the top, hence 2 / 1.414^2 = 1.
    gain->useMapper().setLogSpaced(10, 1.4142135623730951);
    return gain;
}

void buildSlot(ParamDescSet& descSet, int slot)
{
    descSet.add(2 * slot,
                std::make_shared<param::TplEnum>(
                    "Off\nOn", "Slot %d freeze\nS%d freeze\nS%d frz\nS%dF", "", slot, "%s"));
    descSet.add(2 * slot + 1, makeGain("Slot %d gain\nS%d gain\nS%dG", slot));
}

} // namespace

void buildFreezeCommonParams(ParamDescSet& descSet)
{
    for (int slot = 0; slot < SpectralFreezeDesc::nbrSlots; ++slot)
        buildSlot(descSet, slot);

    // The range closes a circle over the four slots: in the velvet core, position 4 peaks on slot
    // 0 again, as 0 does.
    auto xfade = std::make_shared<param::TplLin>(0, 4, "Crossfade\nXFade\nXFd", "", 0, "%5.1f");
    xfade->useDisplay().setPreset(1);
    descSet.add(8, xfade);

    descSet.add(9, makeGain("Crossfade gain\nXFade gain\nXfd gain\nXfG", 0));

    descSet.add(10, std::make_shared<param::TplEnum>("Mix\nCut\nMute", "Dry mode\nDMode\nDrM", "",
                                                     0, "%s"));
}

SpectralFreezeDesc::SpectralFreezeDesc()
    : EffectDesc(nbrParam, "specfreeze", "Spectral freeze\nSpec freeze\nSpeFrz", {"spectral"}, 0)
{
    ParamDescSet& descSet = getDescSet();
    buildFreezeCommonParams(descSet);

    auto phasing = std::make_shared<TplPll>(
        0, 20, "Phasing speed\nPhasing spd\nPhasing\nPhase\nPha", "Hz", 0, 0, "%6.3f");
    // The lower half of the travel covers 0 to 1 Hz, the upper half 1 to 20 Hz. The first segment
    // starts at 0, where a logarithmic curve has no value.
    auto& curve = phasing->useMapper();
    curve.start(0);
    curve.addPoint(0.1, 0.01, false);
    curve.addPoint(0.5, 1, true);
    curve.addPoint(0.9, 10, true);
    curve.addPoint(1, 20, false);
    descSet.add(11, phasing);

    descSet.add(12, std::make_shared<param::Simple>(
                        "Crystalise amount\nCrystalise amt\nCrystalise\nCrystal\nCryst\nCr"));

    descSet.add(13, std::make_shared<param::TplInt>(1, 16, "Crystalise radius", "bins", 0, "%.0f"));
}

} // namespace mfx::pi::sfreeze
