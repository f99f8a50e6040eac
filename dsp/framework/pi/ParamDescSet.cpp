#include "dsp/framework/pi/ParamDescSet.h"

#include <cassert>
#include <utility>

namespace mfx::pi
{

ParamDescSet::ParamDescSet(int nbrParam) : _nbrRemaining(nbrParam)
{
    assert(nbrParam >= 0);
    _categs[0].resize(size_t(nbrParam));
}

void ParamDescSet::add(int index, DescSPtr desc)
{
    assert(index >= 0 && index < getNbrParam(0));
    assert(desc);
    DescSPtr& entry = _categs[0][size_t(index)];
    // Storing twice at one index must not count twice.
    if (!entry)
        --_nbrRemaining;
    entry = std::move(desc);
}

} // namespace mfx::pi
