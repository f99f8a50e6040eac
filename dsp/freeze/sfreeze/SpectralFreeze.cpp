/*
 * Passes changed parameters of the freeze effect on to the processing core. The constructor ties
 * two parameter groups to flagB and flagC; updateParams then takes the slot flags and these two,
 * and calls the core setter that belongs to each one it finds raised. The force argument is handed
 * to every one of these tests.
 */
#include "dsp/freeze/sfreeze/SpectralFreeze.h"

namespace mfx
{
namespace pi
{
namespace sfreeze
{

namespace
{

// Parameter indexes of the descriptor, after the common part.
constexpr int paramPhasingSpeed = 11;
constexpr int paramCrystalAmount = 12;
constexpr int paramCrystalRadius = 13;

constexpr double initialNat[SpectralFreezeDesc::nbrParam] = {0, 1, 0, 1, 0, 1, 0,
                                                             1, 0, 0, 0, 0, 0, 16};

} // namespace

SpectralFreeze::SpectralFreeze(piapi::HostInterface& hostRef) : FreezeShell(hostRef, initialNat)
{
    // The indexes above are written by hand, so the build stops if this effect's own parameters no
    // longer begin at 11.
    static_assert(paramPhasingSpeed == paramOwn);
    observeGroup(flagB, paramXfade, paramPhasingSpeed);
    observeGroup(flagC, paramCrystalAmount, paramCrystalRadius);
}

bool SpectralFreeze::copyFreezeState(const SpectralFreeze& other, int slot)
{
    return core.copyFreezeState(other.core, slot);
}

void SpectralFreeze::updateParams(bool force)
{
    if (!takeChanges(force))
    {
        return;
    }
    for (int s = 0; s < nbrSlots; ++s)
    {
        if (takeSlotFlag(s, force))
        {
            const float g = float(params.getValNat(paramSlotGain(s)));
            const float gNorm = float(params.getValNrm(paramSlotGain(s)));
            core.setSlot(s, isSlotTriggered(s), g, gNorm);
        }
    }
    if (fstb::util::takeFlag(flagB, force))
    {
        // The normalised value is squared before it becomes the core's level target, so 0.5 on the
        // control gives a target of 0.25.
        const float phasing = float(params.getValNrm(paramPhasingSpeed));
        core.setCombAndLevel(float(params.getValNrm(paramXfadeGain)), phasing * phasing,
                             float(params.getValNrm(paramXfade)),
                             roundNat(params.getValNatTarget(paramDryMode)) == 2);
    }
    if (fstb::util::takeFlag(flagC, force))
    {
        core.setCrystalise(float(params.getValNat(paramCrystalAmount)),
                           roundNat(params.getValNatTarget(paramCrystalRadius)),
                           float(params.getValNrm(paramCrystalAmount)));
    }
}

} // namespace sfreeze
} // namespace pi
} // namespace mfx
