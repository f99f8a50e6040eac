/*
 * Carries parameter changes to the velvet core. Slots have a flag each, while crossfade, dry mode,
 * grain size and density share flagB and are always sent together.
 */
#include "dsp/freeze/vfreeze/VelvetFreeze.h"

namespace mfx
{
namespace pi
{
namespace vfreeze
{

namespace
{

// Parameter indexes of the descriptor, after the common part.
constexpr int paramGrainSize = 11;
constexpr int paramDensity = 12;

// In index order: four slots off at gain 1, crossfade position, crossfade gain and dry mode at 0,
// then grain size and density.
constexpr double initialNat[VelvetFreezeDesc::nbrParam] = {0, 1, 0, 1, 0,    1, 0,
                                                           1, 0, 0, 0, 0.25, 32};

} // namespace

VelvetFreeze::VelvetFreeze(piapi::HostInterface& hostRef) : FreezeShell(hostRef, initialNat)
{
    static_assert(paramGrainSize == paramOwn);
    observeGroup(flagB, paramXfade, paramDensity);
}

void VelvetFreeze::updateParams(bool force)
{
    if (!takeChanges(force))
    {
        return;
    }
    for (int s = 0; s < nbrSlots; ++s)
    {
        if (takeSlotFlag(s, force))
        {
            // Repeating this for a slot already playing only updates its gain, since a capture
            // starts from idle alone.
            core.setSlot(s, isSlotTriggered(s), float(params.getValNat(paramSlotGain(s))));
        }
    }
    if (fstb::util::takeFlag(flagB, force))
    {
        core.setGroupB(float(params.getValNat(paramXfade)), float(params.getValNat(paramXfadeGain)),
                       roundNat(params.getValNatTarget(paramDryMode)),
                       float(params.getValNat(paramGrainSize)),
                       float(params.getValNat(paramDensity)));
    }
}

} // namespace vfreeze
} // namespace pi
} // namespace mfx
