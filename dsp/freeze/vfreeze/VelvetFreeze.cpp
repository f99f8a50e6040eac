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

} // namespace

VelvetFreeze::VelvetFreeze(piapi::HostInterface& hostRef) : host(&hostRef)
{
    params.resizeFromDesc(desc.getDescSet());
    for (int i = 0; i < VelvetFreezeDesc::nbrParam; ++i)
    {
        params.setValNat(desc.getDescSet(), i, initialNat[i]);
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

double VelvetFreeze::getParamVal(int /*categ*/, int index) const
{
    return params.getValNrmTarget(index);
}

int VelvetFreeze::reset(double sampleFreq, int maxBlockLen, int& latency)
{
    latency = 0;
    params.setSampleFreq(sampleFreq);
    params.clearBuffers();
    core.reset(sampleFreq, maxBlockLen);
    for (auto& f : flagSlots)
    {
        f.set();
    }
    updateParams(true);
    dispatcher.requestReset();
    core.clearBuffers();
    state = State_ACTIVE;
    return 0;
}

void VelvetFreeze::process(piapi::ProcInfo& proc)
{
    dispatcher.handleEvents(proc);
    params.processRamps(proc.nbrSpl);
    updateParams(false);
    if (dispatcher.isClearBuffersRequested())
    {
        core.clearBuffers();
    }
    core.process(proc.dst, proc.src, proc.nbrDstChn, proc.nbrSrcChn, proc.nbrSpl);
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
