#include "dsp/freeze/vfreeze/VelvetFreeze.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace vfreeze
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
constexpr int paramGrainSize = 11;
constexpr int paramDensity = 12;

constexpr double initialNat[VelvetFreezeDesc::nbrParam] = {0, 1, 0, 1, 0,    1, 0,
                                                           1, 0, 0, 0, 0.25, 32};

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

VelvetFreeze::VelvetFreeze(piapi::HostInterface& hostRef) : EffectShell(hostRef, ownChannels())
{
    for (int i = 0; i < VelvetFreezeDesc::nbrParam; ++i)
    {
        setDefaultNat(i, initialNat[i]);
    }
    for (int s = 0; s < nbrSlots; ++s)
    {
        params.addObserver(paramSlotFreeze(s), flagSlots[s]);
        params.addObserver(paramSlotGain(s), flagSlots[s]);
        flagSlots[s].addObserver(flagMaster);
    }
    for (int i = paramXfade; i <= paramDensity; ++i)
    {
        params.addObserver(i, flagB);
    }
    flagB.addObserver(flagMaster);
}

int VelvetFreeze::resetDsp(int maxBlockLen)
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

void VelvetFreeze::updateParams(bool force)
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
            core.setSlot(s, trigger, float(params.getValNat(paramSlotGain(s))));
        }
    }
    if (flagB.isSet() || force)
    {
        flagB.clear();
        core.setGroupB(float(params.getValNat(paramXfade)), float(params.getValNat(paramXfadeGain)),
                       roundNat(params.getValNatTarget(paramDryMode)),
                       float(params.getValNat(paramGrainSize)),
                       float(params.getValNat(paramDensity)));
    }
}

} // namespace vfreeze
} // namespace pi
} // namespace mfx
