#pragma once

#include "dsp/framework/fstb/util/ObserverInterface.h"
#include "dsp/framework/pi/ParamChangeTree.h"
#include "dsp/framework/pi/ParamDescSet.h"
#include "dsp/framework/pi/ParamState.h"

#include <vector>

namespace mfx::pi
{

// The live values of an effect's parameters, one ParamState per parameter of category 0 of its
// descriptor. Ramps advance only for the parameters marked in the change tree.
class ParamStateSet
{
public:
    // Once, in the effect's constructor, before anything else touches the set.
    void resizeFromDesc(const ParamDescSet& descSet);

    // The natural value goes through the description's convNatToNrm.
    void setValNat(const ParamDescSet& descSet, int index, double nat);
    void setValNrm(int index, double nrm);
    void setRampTime(int index, double seconds);
    void addObserver(int index, fstb::util::ObserverInterface& observer);

    double getValNrm(int index) const { return state(index).getValEnd(); }
    double getValNrmTarget(int index) const { return state(index).getTarget(); }
    double getValNat(int index) const;
    double getValNatBeg(int index) const;
    double getValNatTarget(int index) const;
    int getValIntTarget(int index) const;

    // Every ramp jumps to its target and every parameter is marked changed.
    void setSampleFreq(double fs);
    void clearBuffers();
    void processRamps(int nbrSpl);

    int getCateg() const { return _categ; }
    int getNbrParam() const { return int(_states.size()); }
    ParamState& useState(int index) { return _states[size_t(index)]; }
    const ParamState& state(int index) const { return _states[size_t(index)]; }
    ParamChangeTree& useChangeTree() { return _changeTree; }
    const ParamChangeTree& getChangeTree() const { return _changeTree; }

private:
    int _categ = -1;
    std::vector<ParamState> _states;
    ParamChangeTree _changeTree;
};

} // namespace mfx::pi
