/*
 * Carries parameter changes to an effect's oscillators. observe() links each parameter to the flag
 * of its group, the groups to flagL and flagL to the effect's root flag. update() then tests flagL
 * first and, if it is up, visits the groups, so an unchanged block costs a single test. observe()
 * must come before update(), because it also stores the indices that update() reads from.
 */
#include "dsp/framework/pi/LfoParamGroups.h"

#include <cmath>

namespace mfx::pi
{

namespace
{

// Offsets in the oscillator block.
constexpr int ofsWaveform = 0;
// These offsets follow the row order of addLfoParamBlock(); a mismatch would send values to the
// wrong setter.
constexpr int ofsSnh = 1;
constexpr int ofsSmooth = 2;
constexpr int ofsChaos = 3;
constexpr int ofsPhaseDistAmt = 4;
constexpr int ofsPhaseDistOfs = 5;
constexpr int ofsSign = 6;
constexpr int ofsPolarity = 7;
constexpr int ofsVar1 = 8;
constexpr int ofsVar2 = 9;
constexpr int ofsPhaseSet = 10;

} // namespace

void LfoParamGroups::observe(ParamStateSet& params, int speedIndex, int blockBase,
                             fstb::util::ObserverInterface& root)
{
    speed = speedIndex;
    base = blockBase;
    params.addObserver(speed, flagSpeed);
    for (int o : {ofsChaos, ofsPhaseDistAmt, ofsPhaseDistOfs})
        params.addObserver(base + o, flagShape);
    params.addObserver(base + ofsPhaseSet, flagPhase);
    for (int o : {ofsSnh, ofsSmooth, ofsSign, ofsPolarity})
        params.addObserver(base + o, flagHold);
    for (int o : {ofsWaveform, ofsVar1, ofsVar2})
        params.addObserver(base + o, flagWave);
    for (auto* f : {&flagSpeed, &flagShape, &flagPhase, &flagHold, &flagWave})
        f->addObserver(flagL);
    flagL.addObserver(root);
}

void LfoParamGroups::raiseAll()
{
    // flagL is not set here directly; it depends on the links made in observe(), without which an
    // unforced update() would return early.
    for (auto* f : {&flagSpeed, &flagShape, &flagPhase, &flagHold, &flagWave})
        f->set();
}

bool LfoParamGroups::update(const ParamStateSet& params, dsp::ctrl::lfo::LfoModule* const lfos[],
                            int nbrLfos, bool force)
{
    if (!fstb::util::takeFlag(flagL, force))
        return false;
    const auto nat = [&](int o) { return params.getValNat(base + o); };
    if (fstb::util::takeFlag(flagSpeed, force))
    {
        // The parameter is a rate and the oscillator takes a period: a speed of 2 gives 0.5. The
        // speed must not be zero.
        const double period = 1.0 / params.getValNat(speed);
        for (int k = 0; k < nbrLfos; ++k)
            lfos[k]->setPeriod(period);
    }
    if (fstb::util::takeFlag(flagShape, force))
    {
        for (int k = 0; k < nbrLfos; ++k)
        {
            lfos[k]->setChaos(nat(ofsChaos));
            lfos[k]->setPhaseDistAmt(nat(ofsPhaseDistAmt));
            lfos[k]->setPhaseDistOffset(nat(ofsPhaseDistOfs));
        }
    }
    bool phaseSet = false;
    if (fstb::util::takeFlag(flagPhase, force))
    {
        const double p = nat(ofsPhaseSet);
        // A full turn is the same phase as none, so 1.0 becomes 0 while 0.25 passes unchanged. The
        // array must hold at least one oscillator.
        lfos[0]->setPhase(p >= 1.0 ? 0.0 : p);
        phaseSet = true;
    }
    if (fstb::util::takeFlag(flagHold, force))
    {
        for (int k = 0; k < nbrLfos; ++k)
        {
            lfos[k]->setSnh(nat(ofsSnh));
            lfos[k]->setSmooth(nat(ofsSmooth));
            lfos[k]->setSign(nat(ofsSign) >= 0.5);
            lfos[k]->setPolarity(nat(ofsPolarity) >= 0.5);
        }
    }
    if (fstb::util::takeFlag(flagWave, force))
    {
        // The label is rounded to an integer and then translated, since the order of the waveform
        // names need not match the oscillator's type numbers.
        const int label = int(std::nearbyint(float(nat(ofsWaveform))));
        const int type = dsp::ctrl::lfo::LfoModule::typeFromWaveformLabel(label);
        for (int k = 0; k < nbrLfos; ++k)
        {
            lfos[k]->setType(type);
            lfos[k]->setVariation(0, nat(ofsVar1));
            lfos[k]->setVariation(1, nat(ofsVar2));
        }
    }
    return phaseSet;
}

} // namespace mfx::pi
