/*
 * Hands the parameter count to the descriptor set, fills the identity record that getInfo()
 * returns, and supplies the default pin counts.
 */
#include "dsp/framework/pi/EffectDesc.h"

#include <utility>

namespace mfx::pi
{

EffectDesc::EffectDesc(int nbrParam, const char* id, const char* name,
                       std::vector<std::string> tags, int chnPref)
    : _descSet(nbrParam)
{
    _info.id = id;
    _info.name = name;
    _info.tags = std::move(tags);
    _info.chnPref = chnPref;
}

void EffectDesc::getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const
{
    nbrIn = 1;
    nbrOut = 1;
    nbrSig = 0;
}

} // namespace mfx::pi
