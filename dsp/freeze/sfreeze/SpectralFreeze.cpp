#include "dsp/freeze/sfreeze/SpectralFreeze.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace sfreeze
{

namespace
{

// Parameter indexes of the descriptor.
constexpr int paramSlotFreeze(int s)
{
    return 2 * s;
}
constexpr int paramSlotGain(int s)
{
    return 2 * s + 1;
}
constexpr int paramXfade = 8;
constexpr int paramXfadeGain = 9;
constexpr int paramDryMode = 10;
constexpr int paramPhasingSpeed = 11;
constexpr int paramCrystalAmount = 12;
constexpr int paramCrystalRadius = 13;

constexpr double initialNat[SpectralFreezeDesc::nbrParam] = {0, 1, 0, 1, 0, 1, 0,
                                                             1, 0, 0, 0, 0, 0, 16};

inline int roundNat(double v)
{
    return int(std::nearbyint(float(v)));
}

EffectForm ownChannels()
{
    EffectForm f;
    f.channels = EffectForm::Channels::own;
    return f;
}

} // namespace

SpectralFreeze::SpectralFreeze(piapi::HostInterface& hostRef) : EffectShell(hostRef, ownChannels())
{
    for (int i = 0; i < SpectralFreezeDesc::nbrParam; ++i)
    {
        setDefaultNat(i, initialNat[i]);
    }
    for (int s = 0; s < nbrSlots; ++s)
    {
        params.addObserver(paramSlotFreeze(s), flagSlots[s]);
        params.addObserver(paramSlotGain(s), flagSlots[s]);
        flagSlots[s].addObserver(flagMaster);
    }
    for (int i = paramXfade; i <= paramPhasingSpeed; ++i)
    {
        params.addObserver(i, flagB);
    }
    params.addObserver(paramCrystalAmount, flagC);
    params.addObserver(paramCrystalRadius, flagC);
    flagB.addObserver(flagMaster);
    flagC.addObserver(flagMaster);
}

int SpectralFreeze::resetDsp(int maxBlockLen)
{
    core.reset(sampleFreq, maxBlockLen);
    for (auto& f : flagSlots)
    {
        f.set();
    }
    updateParams(true);
    core.clearBuffers();
    return 0;
}

bool SpectralFreeze::copyFreezeState(const SpectralFreeze& other, int slot)
{
    return core.copyFreezeState(other.core, slot);
}

void SpectralFreeze::updateParams(bool force)
{
    if (flagMaster.isSet())
    {
        flagMaster.clear();
    }
    else if (!force)
    {
        return;
    }
    for (int s = 0; s < nbrSlots; ++s)
    {
        if (flagSlots[s].isSet() || force)
        {
            flagSlots[s].clear();
            const bool trigger = roundNat(params.getValNatTarget(paramSlotFreeze(s))) != 0;
            const float g = float(params.getValNat(paramSlotGain(s)));
            const float gNorm = float(params.getValNrm(paramSlotGain(s)));
            core.setSlot(s, trigger, g, gNorm);
        }
    }
    if (flagB.isSet() || force)
    {
        flagB.clear();
        const float phasing = float(params.getValNrm(paramPhasingSpeed));
        core.setCombAndLevel(float(params.getValNrm(paramXfadeGain)), phasing * phasing,
                             float(params.getValNrm(paramXfade)),
                             roundNat(params.getValNatTarget(paramDryMode)) == 2);
    }
    if (flagC.isSet() || force)
    {
        flagC.clear();
        core.setCrystalise(float(params.getValNat(paramCrystalAmount)),
                           roundNat(params.getValNatTarget(paramCrystalRadius)),
                           float(params.getValNrm(paramCrystalAmount)));
    }
}

} // namespace sfreeze
} // namespace pi
} // namespace mfx
