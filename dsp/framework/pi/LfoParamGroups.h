#pragma once

#include "dsp/framework/ctrl/lfo/LfoModule.h"
#include "dsp/framework/fstb/util/NotificationFlagCascade.h"
#include "dsp/framework/pi/LfoParamBlock.h"
#include "dsp/framework/pi/ParamStateSet.h"

namespace mfx::pi
{

// The change flags of an effect's modulation oscillator: its speed and the 11 parameters of the
// oscillator block (addLfoParamBlock), in five groups under one flag L that the effect's root
// flag observes: L0 the speed, L1 chaos and phase distortion, L2 the phase set, L3 sample and
// hold, smoothing, sign and polarity, L4 the waveform and its variations.
class LfoParamGroups
{
public:
    void observe(ParamStateSet& params, int speedIndex, int blockBase,
                 fstb::util::ObserverInterface& root);

    // Every group raised, as a reset does.
    void raiseAll();

    // When L is raised (or with force): lowers it and applies each raised group (every group with
    // force) to the oscillators; the phase set goes to the first only. Returns true when the
    // phase set was applied.
    bool update(const ParamStateSet& params, dsp::ctrl::lfo::LfoModule* const lfos[], int nbrLfos,
                bool force);

private:
    int speed = 0;
    int base = 0;
    fstb::util::NotificationFlagCascadeSingle flagL;
    fstb::util::NotificationFlagCascadeSingle flagSpeed;
    fstb::util::NotificationFlagCascadeSingle flagShape;
    fstb::util::NotificationFlagCascadeSingle flagPhase;
    fstb::util::NotificationFlagCascadeSingle flagHold;
    fstb::util::NotificationFlagCascadeSingle flagWave;
};

} // namespace mfx::pi
