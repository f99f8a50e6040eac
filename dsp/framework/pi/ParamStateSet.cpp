/*
 * Holds the live parameter values and links them to their descriptions. Setting a value gives its
 * ParamState a target and marks it in the change tree; processRamps then visits the marked
 * parameters and unmarks those that have settled. resizeFromDesc must come first, as it creates
 * the states and sizes the tree.
 */
#include "dsp/framework/pi/ParamStateSet.h"

#include <cassert>
#include <cmath>

namespace mfx::pi
{

void ParamStateSet::resizeFromDesc(const ParamDescSet& descSet)
{
    _categ = 0;
    const int nbrParam = descSet.getNbrParam(_categ);
    _states.resize(size_t(nbrParam));
    _changeTree.init(nbrParam);
    // Each state keeps a plain pointer, so the descriptions must outlive this set, and every entry
    // must be stored before this call.
    for (int index = 0; index < nbrParam; ++index)
        _states[size_t(index)].setDesc(&descSet.getParamInfo(_categ, index));
}

void ParamStateSet::setValNat(const ParamDescSet& descSet, int index, double nat)
{
    assert(_categ >= 0);
    const double nrm = descSet.getParamInfo(_categ, index).convNatToNrm(nat);
    setValNrm(index, nrm);
}

void ParamStateSet::setValNrm(int index, double nrm)
{
    ParamState& st = useState(index);
    st.setRampTarget(nrm);
    st.notify();
    // Without the mark, processRamps would skip this parameter and its new target would never
    // reach the block values.
    _changeTree.setBit(index);
}

void ParamStateSet::setRampTime(int index, double seconds)
{
    useState(index).setRampTime(seconds);
}

void ParamStateSet::addObserver(int index, fstb::util::ObserverInterface& observer)
{
    useState(index).useNotifier().addObserver(observer);
}

double ParamStateSet::getValNat(int index) const
{
    const ParamState& st = state(index);
    return st.getDesc()->convNrmToNat(st.getValEnd());
}

double ParamStateSet::getValNatBeg(int index) const
{
    const ParamState& st = state(index);
    return st.getDesc()->convNrmToNat(st.getValBeg());
}

double ParamStateSet::getValNatTarget(int index) const
{
    const ParamState& st = state(index);
    return st.getDesc()->convNrmToNat(st.getTarget());
}

int ParamStateSet::getValIntTarget(int index) const
{
    // In the default rounding mode, ties go to the even number, so 2.5 gives 2. A float holds
    // every integer only up to 16777216.
    const float v = std::nearbyint(float(getValNatTarget(index)));
    // Only NaN differs from itself. It and values beyond the int range must be caught before the
    // cast, which is undefined for them.
    if (!(v == v))
        return 0;
    if (v >= 2.0e9f)
        return 2000000000;
    if (v <= -2.0e9f)
        return -2000000000;
    return int(v);
}

void ParamStateSet::setSampleFreq(double fs)
{
    for (ParamState& st : _states)
    {
        st.setSampleFreq(fs);
        st.jumpToTarget();
    }
    _changeTree.setAll();
}

void ParamStateSet::clearBuffers()
{
    for (ParamState& st : _states)
        st.jumpToTarget();
    _changeTree.setAll();
}

void ParamStateSet::processRamps(int nbrSpl)
{
    // The search restarts at index + 1, so clearing the current mark does not disturb the walk.
    for (int index = _changeTree.findNext(0); index >= 0; index = _changeTree.findNext(index + 1))
    {
        ParamState& st = useState(index);
        st.processRamp(nbrSpl);
        // The block in which a ramp lands still has different end values and keeps its mark; the
        // next block makes them equal and drops it.
        if (st.getValEnd() == st.getValBeg())
            _changeTree.clearBit(index);
    }
}

} // namespace mfx::pi
