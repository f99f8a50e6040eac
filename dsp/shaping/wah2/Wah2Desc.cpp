/*
 * Lists the pedal position and the model choice in the order of Wah2::paramPosition and
 * Wah2::paramType, with the model names in the order of the circuits table in Wah2.cpp.
 */
#include "dsp/shaping/wah2/Wah2Desc.h"

#include "dsp/framework/pi/ParamRow.h"

#include <iterator>

namespace mfx::pi::wah2
{

namespace
{

using namespace row;

constexpr ParamRow rows[] = {
    simple("Position\nPos").withFlags(1),
    // the wah models
    choice("Type", "GCB-95\nV-847\nOriginal\nTarvel\nVocal\nExtreme"),
};
static_assert(std::size(rows) == Wah2Desc::nbrParam && allValid(rows));

} // namespace

Wah2Desc::Wah2Desc() : EffectDesc(nbrParam, "wah2", "Wah-wah (CryBaby)", {"eq:filter"}, 0)
{
    addRows(getDescSet(), 0, rows);
}

} // namespace mfx::pi::wah2
